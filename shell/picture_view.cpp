// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/picture_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace terravel {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::SetPicture(const Bitmap& picture) {
  const QSize size(picture.Width(), picture.Height());
  if (picture.Empty()) {
    image_ = QImage();
  } else if (image_.size() != size) {
    image_ = QImage(size, QImage::Format_RGB32);
  }
  // $00BBGGRR to $FFRRGGBB: red and blue swap places, alpha is opaque. With shifts and masks,
  // not one byte at a time, so that the compiler converts several pixels at once.
  const int w = picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    const Colour* source = picture.Row(y);
    auto* dest = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const Colour c = source[x];
      dest[x] = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
  }
  update();
}

void PictureView::paintEvent(QPaintEvent* event) {
  if (image_.isNull()) return;
  QPainter painter(this);
  // On a high-density screen each picture pixel becomes a block of whole device pixels.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect dirty = event->rect() & image_.rect();
  painter.drawImage(dirty.topLeft(), image_, dirty);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(event->button());
}

void PictureView::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (!event->isAutoRepeat()) emit SpaceDown();
}

void PictureView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  if (!event->isAutoRepeat()) emit SpaceUp();
}

void PictureView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit FocusChanged();
}

void PictureView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  emit FocusChanged();
}

}  // namespace terravel
