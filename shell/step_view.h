// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "platform/bitmap.h"
#include "section/section.h"

class QEvent;
class QLabel;
class QListWidget;
class QShortcut;
class QWidget;

namespace terravel {

class PictureView;

// The history, step by step: the picture shows the section as it was right after one entry of
// the history, under a caption that names the step and the principle that dates it. Only the
// view changes: the history, the snapshot and the undo stay as they are.
class StepView : public QObject {
  Q_OBJECT

 public:
  // `picture` shows the steps of `section`'s history; the caption lies over it, a child of
  // `picture`'s parent; Escape in `window` returns.
  StepView(const Section& section, PictureView& picture, QWidget& window);

  bool Active() const { return active_; }
  // The picture of the step shown.
  const Bitmap& Picture() const { return step_; }
  QLabel* Caption() const { return caption_; }

  // Shows the section right after entry `index` of the history, replayed from the textures in
  // memory; an index out of the history shows nothing.
  void Show(int index);
  // Back to the current section.
  void Leave();

  // Double-click and Enter on an entry of `history` ask for its step through `Asked`.
  void Watch(QListWidget& history);

 signals:
  void Asked(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const Section& section_;
  PictureView& picture_;
  QLabel* caption_;
  QShortcut* escape_;
  QListWidget* history_ = nullptr;
  Bitmap step_;
  bool active_ = false;
};

}  // namespace terravel
