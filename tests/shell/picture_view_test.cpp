// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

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
  view.SetPicture(picture);
  const QImage expected = ToImage(picture);
  for (const int ratio : {1, 2, 3}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    EXPECT_EQ(Painted(view, ratio), expected.scaled(expected.size() * ratio, Qt::IgnoreAspectRatio,
                                                    Qt::FastTransformation));
  }
}

TEST(PictureView, NewPictureOfAnotherSizeReplacesTheOldOneWhole) {
  QWidget parent;
  PictureView view(&parent);
  view.resize(20, 10);
  view.SetPicture(Patterned(20, 10, 1));
  const Bitmap smaller = Patterned(8, 6, 2);
  view.SetPicture(smaller);
  const QImage painted = Painted(view, 1);
  EXPECT_EQ(painted.copy(0, 0, 8, 6), ToImage(smaller));
  EXPECT_EQ(painted.pixel(10, 8), view.palette().color(QPalette::Window).rgb())
      << "the background where the old picture was";
}

}  // namespace
}  // namespace terravel::picture_view_test
