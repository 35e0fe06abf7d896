// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "app/session.h"
#include "platform/bitmap.h"

class QEvent;
class QLabel;
class QListWidget;
class QShortcut;
class QWidget;

namespace terravel {

class PictureView;

// The history, step by step: the picture shows the step the session holds, and a caption under
// the window names the step and the principle that dates it, leaving the whole picture in
// sight. Only the view changes: the history, the snapshot and the undo stay as they are.
class StepView : public QObject {
  Q_OBJECT

 public:
  // `picture` shows the steps of `session`'s history; the caption follows `window`, under its
  // frame; Escape in `window` returns.
  StepView(Session& session, PictureView& picture, QWidget& window);

  bool Active() const { return session_.Step().has_value(); }
  // The picture of the step shown.
  const Bitmap& Picture() const { return session_.StepPicture(); }
  QLabel* Caption() const { return caption_; }

  // The picture and the caption as the session has them.
  void Sync();
  // Back to the current section.
  void Leave();
  // Under the window again, once it has moved.
  void Follow();

  // Double-click and Enter on an entry of `history` ask for its step through `Asked`.
  void Watch(QListWidget& history);

 signals:
  void Asked(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Session& session_;
  PictureView& picture_;
  QWidget& window_;
  QLabel* caption_;
  QShortcut* escape_;
  QListWidget* history_ = nullptr;
};

}  // namespace terravel
