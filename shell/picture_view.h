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

  // Copies `picture` into the view; the view keeps its own size.
  void SetPicture(const Bitmap& picture);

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
  // Reused from one picture to the next while the size stays, so that neither a refresh nor a
  // paint allocates.
  QImage image_;
};

}  // namespace terravel
