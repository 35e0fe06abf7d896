/*
 * Encodes patterned pictures as PNG and decodes them with a small reader written for the test,
 * which must give back the same pixels. The reader walks the chunks and checks their CRCs, joins
 * the IDAT data, unpacks the stored blocks, checks the Adler-32 sum and rebuilds the bitmap row by
 * row. It understands stored blocks alone, so an encoder that really compresses needs another
 * reader.
 */
#include "assets/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace terravel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The first byte is widened before its shift: as an int, 0x80 << 24 would not fit.
std::uint32_t Big32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Reads back a PNG made of stored deflate blocks, checking every length and checksum a viewer
// would check.
Bitmap ReadStoredPng(const Bytes& png) {
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::size_t at = 8;
  std::uint32_t w = 0, h = 0;
  Bytes zlib;
  // A chunk takes at least 12 bytes: length, type and CRC.
  while (at + 12 <= png.size()) {
    const std::uint32_t size = Big32(png, at);
    const std::string type(png.begin() + static_cast<long>(at) + 4,
                           png.begin() + static_cast<long>(at) + 8);
    const Bytes data(png.begin() + static_cast<long>(at) + 8,
                     png.begin() + static_cast<long>(at + 8 + size));
    std::uint32_t crc = 0xFFFFFFFF;
    // The CRC covers the type and the data, but not the length.
    for (std::size_t i = at + 4; i < at + 8 + size; ++i) {
      crc ^= png[i];
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    EXPECT_EQ(~crc, Big32(png, at + 8 + size)) << type;
    if (type == "IHDR") {
      w = Big32(data, 0);
      h = Big32(data, 4);
      EXPECT_EQ(data[8], 8);
      EXPECT_EQ(data[9], 2);
    }
    if (type == "IDAT") zlib.insert(zlib.end(), data.begin(), data.end());
    at += 12 + size;
  }
  EXPECT_EQ(at, png.size());
  Bytes raw;
  std::size_t p = 2;
  for (bool last = false; !last;) {
    last = zlib[p] & 1;
    const std::uint32_t len = zlib[p + 1] | (zlib[p + 2] << 8);
    EXPECT_EQ(len ^ 0xFFFF, static_cast<std::uint32_t>(zlib[p + 3] | (zlib[p + 4] << 8)));
    raw.insert(raw.end(), zlib.begin() + static_cast<long>(p) + 5,
               zlib.begin() + static_cast<long>(p + 5 + len));
    p += 5 + len;
  }
  // Adler-32 is computed over the unpacked bytes, not the blocks.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Big32(zlib, p), (b << 16) | a);
  Bitmap out(static_cast<int>(w), static_cast<int>(h));
  EXPECT_EQ(raw.size(), (3 * std::size_t{w} + 1) * h);
  for (std::uint32_t y = 0; y < h; ++y) {
    // One filter byte precedes each row's pixels: a width of 32 gives 97 bytes.
    const std::size_t row = y * (3 * std::size_t{w} + 1);
    EXPECT_EQ(raw[row], 0);
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::size_t px = row + 1 + 3 * x;
      out.SetPixel(static_cast<int>(x), static_cast<int>(y),
                   Rgb(raw[px], raw[px + 1], raw[px + 2]));
    }
  }
  return out;
}

TEST(Png, HoldsThePictureExactlyAcrossSeveralStoredBlocks) {
  // A stored block holds at most 65535 bytes; 200 by 150 needs 601 * 150 = 90150, so at least two.
  for (const auto& [w, h] : {std::pair{32, 32}, {128, 128}, {1, 1}, {200, 150}}) {
    const Bitmap picture = testing::Patterned(w, h, static_cast<unsigned>(w));
    EXPECT_EQ(ReadStoredPng(EncodePng(picture)), picture) << w << "x" << h;
  }
}

}  // namespace
}  // namespace terravel
