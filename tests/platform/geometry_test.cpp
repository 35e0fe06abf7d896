// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/geometry.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"

namespace terravel::geometry_test {
namespace {

// Checks how rectangles intersect and move, and what a bitmap gives as its bounds, comparing edges
// one by one so that a failure names the edge that differs. Right and bottom lie just outside the
// area: {0, 0, 4, 4} and {4, 0, 8, 4} share no pixel. Row's bounds check is tested only where
// assertions are compiled in.
void ExpectRect(Rect r, Rect expected) {
  EXPECT_EQ(r.left, expected.left);
  EXPECT_EQ(r.top, expected.top);
  EXPECT_EQ(r.right, expected.right);
  EXPECT_EQ(r.bottom, expected.bottom);
}

TEST(Intersect, KeepsThePixelsBothCoverAndNothingWhenEitherIsEmpty) {
  const struct {
    const char* name;
    Rect a, b;
    bool empty;
    Rect expected;  // when not empty
  } kCases[] = {
      {"overlap", {0, 0, 10, 8}, {4, -3, 20, 5}, false, {4, 0, 10, 5}},
      {"inside", {-5, -5, 50, 50}, {2, 3, 4, 5}, false, {2, 3, 4, 5}},
      {"same", {1, 2, 3, 4}, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
      {"edges touch", {0, 0, 4, 4}, {4, 0, 8, 4}, true, {}},
      {"apart", {0, 0, 4, 4}, {0, 9, 4, 12}, true, {}},
      {"no width", {3, 0, 3, 9}, {0, 0, 9, 9}, true, {}},
      {"mirrored", {8, 0, 2, 9}, {0, 0, 9, 9}, true, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // An empty result is judged by Empty() alone: its edges may be anything. Both argument orders
    // must agree.
    EXPECT_EQ(Intersect(c.a, c.b).Empty(), c.empty);
    EXPECT_EQ(Intersect(c.b, c.a).Empty(), c.empty);
    if (!c.empty) {
      ExpectRect(Intersect(c.a, c.b), c.expected);
      ExpectRect(Intersect(c.b, c.a), c.expected);
    }
  }
}

TEST(Bounds, CoversEveryPixelOfTheBitmapAndNoneOfAnEmptyOne) {
  ExpectRect(Bitmap(7, 3).Bounds(), {0, 0, 7, 3});
  EXPECT_TRUE(Bitmap().Bounds().Empty());
  EXPECT_TRUE(Bitmap(5, 0).Bounds().Empty());
  ExpectRect(Translate({1, 2, 3, 4}, -1, 5), {0, 7, 2, 9});
}

TEST(Invariants, AreCheckedOutsideTheReleaseBuild) {
#if defined(TERRAVEL_ASSERTIONS)
  // With a height of 2, row 2 is the first one past the end. EXPECT_DEATH runs each call in a
  // child process, so the test itself survives.
  const Bitmap bitmap(4, 2);
  EXPECT_DEATH(bitmap.Row(2), "invariant broken: y >= 0 && y < height_");
  EXPECT_DEATH(bitmap.Row(-1), "bitmap.h");
#else
  GTEST_SKIP() << "compiled out of the release build";
#endif
}

}  // namespace
}  // namespace terravel::geometry_test
