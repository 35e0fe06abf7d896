// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/picture_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace terravel {
namespace {

// The pixels of `rect` of `picture` into the 32-bit rows of `dest`, from `at`: $00BBGGRR to
// $FFRRGGBB, red and blue swapped, alpha opaque. With shifts and masks, not one byte at a time,
// so that the compiler converts several pixels at once; the rectangle by value, so that the row's
// length is known not to change with the pixels written.
void ConvertPixels(const Bitmap& picture, const QRect rect, QImage& dest, const QPoint at) {
  const int width = rect.width();
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    const Colour* source = picture.Row(y) + rect.left();
    auto* to = reinterpret_cast<QRgb*>(dest.scanLine(at.y() + y - rect.top())) + at.x();
    for (int x = 0; x < width; ++x) {
      const Colour c = source[x];
      to[x] = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
  }
}

// The image `painter` paints into when the view may write its pixels there itself: a 32-bit
// image of the window's own, at one device pixel a pixel, offset by a whole number of pixels, the
// picture covering what is under it; none otherwise. (A painter that blends with some opacity
// has the view rendered into an image of its own first.)
QImage* WritableTarget(QPainter& painter, QPoint& offset) {
  const QPainter::CompositionMode mode = painter.compositionMode();
  if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source) {
    return nullptr;
  }
  // The painter's own device, detached when it began to paint on it.
  QPaintDevice* device = painter.paintEngine()->paintDevice();
  if (device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied) {
    return nullptr;
  }
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate) return nullptr;
  offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
  if (offset != transform.map(QPointF(0, 0))) return nullptr;
  return image;
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::ShowPicture(const Bitmap& picture) {
  picture_ = &picture;
  update();
}

void PictureView::paintEvent(QPaintEvent* event) {
  if (picture_ == nullptr || picture_->Empty()) return;
  const QRect bounds(0, 0, picture_->Width(), picture_->Height());
  QPainter painter(this);
  // Straight into the window's pixels where it can: no copy of the picture in between.
  QPoint offset;
  if (QImage* target = WritableTarget(painter, offset)) {
    QRegion parts = event->region() & bounds & target->rect().translated(-offset);
    // The clip of a painter the view is rendered through.
    if (painter.hasClipping()) parts &= painter.clipRegion();
    for (const QRect& part : parts)
      ConvertPixels(*picture_, part, *target, part.topLeft() + offset);
    return;
  }
  // On a high-density screen each picture pixel becomes a block of whole device pixels.
  const QRect dirty = event->rect() & bounds;
  if (dirty.isEmpty()) return;
  if (image_.size() != bounds.size()) image_ = QImage(bounds.size(), QImage::Format_RGB32);
  ConvertPixels(*picture_, dirty, image_, dirty.topLeft());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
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
