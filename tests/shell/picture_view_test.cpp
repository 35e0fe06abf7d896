// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "shell/picture_view.h"
#include "tests/shell/program.h"

namespace terravel::picture_view_test {
namespace {

using testing::Patterned;
using testing::ToImage;

// What the view paints on a device of `ratio` device pixels per pixel.
QImage Painted(PictureView& view, int ratio) {
  QImage device(view.size() * ratio, QImage::Format_RGB32);
  device.setDevicePixelRatio(ratio);
  view.render(&device);
  device.setDevicePixelRatio(1);
  return device;
}

TEST(PictureView, PaintsEachPixelAsOneBlockOfWholeDevicePixels) {
  QWidget parent;
  PictureView view(&parent);
  view.resize(47, 33);
  const Bitmap picture = Patterned(47, 33, 9);
  view.ShowPicture(picture);
  const QImage expected = ToImage(picture);
  for (const int ratio : {1, 2, 3}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    EXPECT_EQ(Painted(view, ratio), expected.scaled(expected.size() * ratio, Qt::IgnoreAspectRatio,
                                                    Qt::FastTransformation));
  }
}

// The pixels written straight into a 32-bit device, and drawn through an image into the others:
// the same picture on each, and only where the view is asked to paint.
TEST(PictureView, PaintsOnlyWhatItIsAskedToOnDevicesOfEveryFormat) {
  QWidget parent;
  parent.resize(60, 50);
  PictureView view(&parent);
  view.setGeometry(5, 7, 31, 23);
  const Bitmap picture = Patterned(31, 23, 4);
  view.ShowPicture(picture);
  const QRect asked(3, 2, 17, 11);
  const QColor unpainted(1, 2, 3);
  for (const QImage::Format format :
       {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32,
        QImage::Format_RGB888, QImage::Format_RGBX8888}) {
    SCOPED_TRACE("format " + std::to_string(format));
    // Away from the device's corner, as in a window's pixels; the part asked for goes there.
    QImage device(parent.size(), format);
    device.fill(unpainted);
    view.render(&device, view.pos(), QRegion(asked));
    QImage expected(parent.size(), QImage::Format_RGB32);
    expected.fill(unpainted);
    QPainter painter(&expected);
    painter.drawImage(view.pos(), ToImage(picture), asked);
    painter.end();
    EXPECT_EQ(device.convertToFormat(QImage::Format_RGB32), expected);
  }
}

// Rendered through a painter that clips, blends, combines colours or moves it by part of a pixel,
// the picture is painted as a drawn image is, within the rounding of Qt's blending, which depends
// on the path an image takes.
TEST(PictureView, PaintsAsADrawnImageThroughAPainterThatClipsBlendsCombinesOrMoves) {
  QWidget parent;
  PictureView view(&parent);
  view.resize(12, 9);
  const Bitmap picture = Patterned(12, 9, 6);
  view.ShowPicture(picture);
  const struct {
    const char* name;
    std::function<void(QPainter&)> set_up;
  } kPainters[] = {
      {"clip", [](QPainter& painter) { painter.setClipRect(2, 3, 7, 4); }},
      {"opacity", [](QPainter& painter) { painter.setOpacity(0.5); }},
      {"multiply",
       [](QPainter& painter) { painter.setCompositionMode(QPainter::CompositionMode_Multiply); }},
      {"half a pixel", [](QPainter& painter) { painter.translate(2.5, 1.5); }},
  };
  for (const auto& p : kPainters) {
    SCOPED_TRACE(p.name);
    auto painted = [&](const std::function<void(QPainter&)>& draw) {
      QImage device(view.size(), QImage::Format_RGB32);
      device.fill(QColor(200, 120, 40));
      QPainter painter(&device);
      p.set_up(painter);
      draw(painter);
      painter.end();
      return device;
    };
    // Without the view's background, which would be painted too.
    const QImage rendered = painted([&](QPainter& painter) {
      view.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    });
    const QImage drawn =
        painted([&](QPainter& painter) { painter.drawImage(0, 0, ToImage(picture)); });
    int largest = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QRgb a = rendered.pixel(x, y);
        const QRgb b = drawn.pixel(x, y);
        largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b))});
      }
    }
    EXPECT_LE(largest, 1);
    EXPECT_NE(rendered, ToImage(picture)) << "not the picture alone, as it is";
  }
}

TEST(PictureView, NewPictureOfAnotherSizeReplacesTheOldOneWhole) {
  QWidget parent;
  PictureView view(&parent);
  view.resize(20, 10);
  const Bitmap larger = Patterned(20, 10, 1);
  view.ShowPicture(larger);
  const Bitmap smaller = Patterned(8, 6, 2);
  view.ShowPicture(smaller);
  for (const int ratio : {1, 2}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    const QImage painted = Painted(view, ratio);
    EXPECT_EQ(painted.copy(0, 0, 8 * ratio, 6 * ratio),
              ToImage(smaller).scaled(QSize(8, 6) * ratio, Qt::IgnoreAspectRatio,
                                      Qt::FastTransformation));
    EXPECT_EQ(painted.pixel(10 * ratio, 8 * ratio), view.palette().color(QPalette::Window).rgb())
        << "the background where the old picture was";
  }
}

}  // namespace
}  // namespace terravel::picture_view_test
