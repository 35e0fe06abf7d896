// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/bitmap.h"

namespace terravel {

// An image control: shows a picture at 1:1 from its top-left corner, cut at the control's
// edges; where the picture does not reach, the window's background shows.
class PictureView : public QWidget {
  Q_OBJECT

 public:
  explicit PictureView(QWidget* parent);

  // Shows `picture`, read each time the view paints: its owner keeps it while the view shows it
  // and calls ShowPicture again once it has changed, which repaints the view. The view keeps its
  // own size.
  void ShowPicture(const Bitmap& picture);

 signals:
  void MouseDown(Qt::MouseButton button);
  void MouseUp(Qt::MouseButton button);
  // The space bar pressed and released, its repeats while held aside.
  void SpaceDown();
  void SpaceUp();
  void FocusChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  const Bitmap* picture_ = nullptr;
  // The picture's pixels for a device the view cannot write them into directly (a high-density
  // screen, a device of another format): made at the first such paint, then reused while the
  // size stays, so that no paint allocates.
  QImage image_;
};

}  // namespace terravel
