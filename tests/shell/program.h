// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/bitmap.h"
#include "shell/Geo.h"
#include "shell/Geo1.h"
#include "shell/Geo2.h"
#include "shell/help_viewer.h"
#include "tests/support/fixtures.h"

namespace terravel::testing {

// The three windows, created as the program creates them, working in a folder of their own.
class Program {
 public:
  // With `textures`, the folder holds the five textures, Couche1 `width` pixels wide.
  explicit Program(bool textures = true, int width = 401);

  const std::filesystem::path& Folder() const { return folder_.Path(); }

  TempFolder folder_;
  HelpViewer help;
  std::unique_ptr<TGEOLOGIE> GEOLOGIE;
  std::unique_ptr<TGeologie1> Geologie1;
  std::unique_ptr<TAboutBox> AboutBox;
};

// Runs `act` on the next modal window of type `Modal`, once the nested loop that shows it is
// running. Calls made in turn wait each for its own kind of window.
template <typename Modal>
void OnNextModal(std::function<void(Modal&)> act) {
  WhenModal([act = std::move(act)](QWidget& modal) {
    auto* wanted = qobject_cast<Modal*>(&modal);
    if (wanted != nullptr) act(*wanted);
    return wanted != nullptr;
  });
}
// Calls `act` on the modal window of the moment, from the event loop, until it returns true.
void WhenModal(std::function<bool(QWidget&)> act);

// What a message box showed, once closed.
struct BoxSeen {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};
// Closes the next message box, noting what it showed in `seen`.
void CloseNextBox(std::shared_ptr<BoxSeen> seen);
// Accepts the next file dialog with `name` typed in as the file name.
void AnswerNextFileDialog(const QString& name);

QString PathText(const std::filesystem::path& path);
// The bitmap as the screen shows it.
QImage ToImage(const Bitmap& picture);
// What the central area of `window` shows over `rect`.
QImage Shown(TGEOLOGIE& window, const QRect& rect);

}  // namespace terravel::testing
