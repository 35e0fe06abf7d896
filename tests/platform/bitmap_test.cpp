// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace terravel::bitmap_test {
namespace {

// The block move of the page against memmove, within one row of pixels: counts around its blocks
// of 4 and 16, moves left and right by less than, exactly and more than a block, and in place.
TEST(MovePixelsInBlocks, MovesAsMemmoveDoesWhateverTheOverlap) {
  const std::size_t kCounts[] = {0, 1, 3, 4, 5, 15, 16, 17, 31, 32, 33, 70};
  const int kShifts[] = {-40, -17, -16, -15, -5, -4, -3, -1, 0, 1, 3, 4, 5, 15, 16, 17, 40};
  constexpr int kStart = 50;
  std::vector<Colour> row(200);
  std::iota(row.begin(), row.end(), Colour{0x10000});
  for (const std::size_t count : kCounts) {
    for (const int shift : kShifts) {
      std::vector<Colour> expected = row;
      std::vector<Colour> moved = row;
      std::memmove(expected.data() + kStart + shift, expected.data() + kStart,
                   count * sizeof(Colour));
      MovePixelsInBlocks(moved.data() + kStart + shift, moved.data() + kStart, count);
      ASSERT_EQ(moved, expected) << count << " pixels moved by " << shift;
    }
  }
}

}  // namespace
}  // namespace terravel::bitmap_test
