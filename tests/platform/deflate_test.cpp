// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/deflate.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace terravel::deflate_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What zlib's inflater reads back, and whether it read the stream whole and right.
::testing::AssertionResult InflatesTo(const Bytes& stream, const Bytes& data) {
  Bytes back(data.size() + 1);
  uLongf size = static_cast<uLongf>(back.size());
  const int status =
      uncompress(back.data(), &size, stream.data(), static_cast<uLong>(stream.size()));
  if (status != Z_OK) return ::testing::AssertionFailure() << "zlib: " << status;
  back.resize(size);
  if (back != data) return ::testing::AssertionFailure() << "other bytes, " << size << " of them";
  return ::testing::AssertionSuccess();
}

Bytes Random(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

TEST(Deflate, ZlibReadsBackEveryKindOfData) {
  const Bytes noise = Random(100000, 1);
  Bytes runs(70000, 0xFF);  // every match at the longest, 258
  Bytes period;             // a tile's row: matches at distances of every size class
  for (int i = 0; i < 90000; ++i) period.push_back(noise[static_cast<std::size_t>(i % 1237)]);
  // The same bytes again exactly at the window's end, then just beyond it.
  Bytes far = Random(32768, 2);
  far.insert(far.end(), far.begin(), far.begin() + 300);
  Bytes beyond = Random(32769, 3);
  beyond.insert(beyond.end(), beyond.begin(), beyond.begin() + 300);
  Bytes all_bytes;  // every literal, both lengths of its code
  for (int i = 0; i < 256; ++i) all_bytes.push_back(static_cast<std::uint8_t>(i));
  const struct {
    const char* what;
    Bytes data;
  } kCases[] = {
      {"empty", {}},        {"one byte", {0x42}},      {"two bytes", {1, 2}},
      {"three", {7, 7, 7}}, {"every byte", all_bytes}, {"noise", noise},
      {"runs", runs},       {"period", period},        {"far", far},
      {"beyond", beyond},
  };
  for (const auto& c : kCases) {
    EXPECT_TRUE(InflatesTo(ZlibStream(c.data), c.data)) << c.what;
  }
}

TEST(Deflate, RepeatsTakeAFractionOfTheirSize) {
  // A picture's rows of a texture that repeats every 37 pixels, in RGB, as the sections are.
  const Bytes tile = Random(37 * 3, 4);
  Bytes picture;
  for (std::size_t y = 0; y < 369; ++y) {
    picture.push_back(0);
    for (std::size_t x = 0; x < 401 * 3; ++x) picture.push_back(tile[(x + y * 7) % tile.size()]);
  }
  const Bytes stream = ZlibStream(picture);
  EXPECT_TRUE(InflatesTo(stream, picture));
  EXPECT_LT(stream.size(), picture.size() / 10);
  // Noise cannot shrink, and grows by less than one bit a byte.
  const Bytes noise = Random(50000, 5);
  EXPECT_LT(ZlibStream(noise).size(), noise.size() * 9 / 8 + 16);
}

}  // namespace
}  // namespace terravel::deflate_test
