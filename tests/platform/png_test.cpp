// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/png.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/error.h"
#include "tests/support/fixtures.h"

namespace terravel::png_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The picture a PNG file holds, read by libpng as any viewer would; empty when it cannot be read.
Bitmap ReadPng(const Bytes& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGB;
  Bytes rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  Bitmap picture(static_cast<int>(image.width), static_cast<int>(image.height));
  for (std::size_t i = 0; i < picture.Pixels().size(); ++i) {
    picture.Pixels()[i] = Rgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
  return picture;
}

TEST(Png, HoldsThePictureExactlyWhateverItsSize) {
  // An odd width, so that rows are not a multiple of 4 bytes; one pixel; an icon; a section.
  for (const auto& [w, h] : {std::pair{47, 33}, {1, 1}, {32, 32}, {401, 369}}) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    const Bitmap picture = testing::Patterned(w, h, static_cast<unsigned>(w));
    const Bytes png = EncodePng(picture);
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    EXPECT_EQ(ReadPng(png), picture);
  }
}

TEST(Png, CompressesASectionFarBelowItsRawSize) {
  // Water over rock, as a section is: a PNG that stored its pixels would take 3 bytes a pixel.
  Bitmap section(401, 369, kBackground);
  for (int y = 200; y < 369; ++y) {
    for (int x = 0; x < 401; ++x)
      section.SetPixel(x, y, Rgb(120, static_cast<std::uint8_t>(y), 40));
  }
  EXPECT_LT(EncodePng(section).size(), std::size_t{401} * 369 * 3 / 10);
}

TEST(Png, RefusesAnEmptyPicture) {
  EXPECT_THROW(EncodePng(Bitmap()), Error);
}

}  // namespace
}  // namespace terravel::png_test
