// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QTextBrowser;

namespace terravel {

// The help viewer: a window of its own showing the help file, an HTML text. It reports a
// missing file itself, in its window.
class HelpViewer {
 public:
  HelpViewer();
  ~HelpViewer();
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  // A relative name is looked up in the current folder at each request, letter case aside.
  void SetHelpFile(const QString& name);
  // The help of the language of the run, from its next opening, in a window titled in it.
  void Retranslate();

  // Shows the help file from its start, in a window placed whole on the screen beside `beside`
  // where there is room, else over it. Escape and Ctrl+W close it.
  void OpenAtStart(const QWidget& beside);

  // The viewer's window, once a request has made it.
  QWidget* Window() const { return window_.get(); }
  QTextBrowser* Browser() const { return browser_; }

 private:
  void Place(const QWidget& beside);

  QString help_file_;
  std::unique_ptr<QWidget> window_;
  QTextBrowser* browser_ = nullptr;
};

}  // namespace terravel
