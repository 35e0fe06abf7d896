// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/comparison.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bmp.h"
#include "platform/error.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/fixtures.h"

namespace terravel::comparison_test {
namespace {

using testing::Patterned;

// The top-left `width` x `height` of `picture`, or as much of it as there is.
Bitmap Crop(const Bitmap& picture, int width, int height) {
  // Clamping both sides to the picture keeps the loop below from reading outside it. A larger size
  // is cut down, not padded: 9 x 9 asked of a 5 x 4 picture gives 5 x 4.
  Bitmap part(std::min(width, picture.Width()), std::min(height, picture.Height()));
  for (int y = 0; y < part.Height(); ++y) {
    for (int x = 0; x < part.Width(); ++x) part.SetPixel(x, y, picture.Pixel(x, y));
  }
  return part;
}

// `picture` with the colour of each listed pixel changed.
Bitmap Changed(Bitmap picture, const std::vector<Point>& pixels) {
  // Flipping the lowest bit gives a colour that differs by the least possible amount, so only an
  // exact comparison notices it. A point listed twice would be flipped back and count as
  // unchanged, so lists must hold no duplicates, and each point must lie inside the picture.
  for (const Point& p : pixels) picture.SetPixel(p.x, p.y, picture.Pixel(p.x, p.y) ^ 1);
  return picture;
}

// Every pixel of `picture` changed.
Bitmap AllChanged(const Bitmap& picture) {
  // Each coordinate is pushed exactly once, because a repeat would undo the change made by
  // `Changed`.
  std::vector<Point> pixels;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) pixels.push_back({x, y});
  }
  return Changed(picture, pixels);
}

// 20 pixels, all rock; the counts expected in the table below are worked out from this size.
const Bitmap kPicture = Patterned(5, 4, 3);

// `picture` with water over its top `rows` rows.
Bitmap Flooded(Bitmap picture, int rows) {
  // `rows` must not exceed the height. Two rows of the 5 x 4 picture turn 10 of its 20 pixels into
  // water.
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < picture.Width(); ++x) picture.SetPixel(x, y, kBackground);
  }
  return picture;
}

// `picture` with water over its rightmost `columns` columns.
Bitmap FloodedRight(Bitmap picture, int columns) {
  for (int y = 0; y < picture.Height(); ++y) {
    // `columns` must not exceed the width, or x would start below zero. With one column of a
    // picture 5 wide, x starts and ends at 4.
    for (int x = picture.Width() - columns; x < picture.Width(); ++x) {
      picture.SetPixel(x, y, kBackground);
    }
  }
  return picture;
}

// A pixel counts when at least one picture has rock there, and differs when the two disagree or
// only one of them reaches it. For "the second narrower", 5 x 4 against 3 x 4, columns 3 and 4
// exist in the first alone: 2 x 4 = 8 differing pixels out of 20.
TEST(Compare, CountsTheRockOfEitherPictureAndWhatOnlyOneCoversAndBoundsTheDifferences) {
  struct Case {
    const char* name;
    Bitmap a;
    Bitmap b;
    std::int64_t counted;
    std::int64_t differing;
    // Right and bottom are exclusive: the single pixel (2, 1) gives {2, 1, 3, 2}. Without a
    // difference there is no rectangle at all, rather than an empty one.
    std::optional<Rect> bounds;
  };
  const Case kCases[] = {
      {"identical", kPicture, kPicture, 20, 0, std::nullopt},
      {"no pixel alike", kPicture, AllChanged(kPicture), 20, 20, Rect{0, 0, 5, 4}},
      {"one pixel", kPicture, Changed(kPicture, {{2, 1}}), 20, 1, Rect{2, 1, 3, 2}},
      {"two far apart", kPicture, Changed(kPicture, {{3, 0}, {1, 3}}), 20, 2, Rect{1, 0, 4, 4}},
      {"the second narrower", kPicture, Crop(kPicture, 3, 4), 20, 8, Rect{3, 0, 5, 4}},
      {"the second lower", kPicture, Crop(kPicture, 5, 2), 20, 10, Rect{0, 2, 5, 4}},
      // 5 x 4 and 3 x 6 overlap on 3 x 4: 20 + 18 - 12 pixels, none alike.
      {"crossed", kPicture, Patterned(3, 6, 4), 26, 26, Rect{0, 0, 5, 6}},
      {"crossed, alike where they overlap", kPicture,
       [] {
         // Copying the 3 x 4 overlap makes 12 of the 26 pixels agree. The 14 left are the 8 that
         // only the wide picture covers and the 6 that only the tall one does.
         Bitmap tall = Patterned(3, 6, 4);
         for (int y = 0; y < 4; ++y) {
           for (int x = 0; x < 3; ++x) tall.SetPixel(x, y, kPicture.Pixel(x, y));
         }
         return tall;
       }(),
       26, 14, Rect{0, 0, 5, 6}},
      {"an empty picture", Bitmap(), kPicture, 20, 20, Rect{0, 0, 5, 4}},
      {"two empty pictures", Bitmap(), Bitmap(), 0, 0, std::nullopt},
      // Patterned pictures hold no water: from here on the water is laid on purpose.
      {"water on both is left out", Flooded(kPicture, 2), Changed(Flooded(kPicture, 2), {{4, 3}}),
       10, 1, Rect{4, 3, 5, 4}},
      {"water against rock counts", Flooded(kPicture, 2), kPicture, 20, 10, Rect{0, 0, 5, 2}},
      {"no rock against rock", Flooded(kPicture, 4), kPicture, 20, 20, Rect{0, 0, 5, 4}},
      {"water beyond the other picture counts", FloodedRight(kPicture, 1), Crop(kPicture, 4, 4), 20,
       4, Rect{4, 0, 5, 4}},
      {"water alone on both", Flooded(kPicture, 4), Flooded(kPicture, 4), 0, 0, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case runs in both orders against the same expected values, so the result must not
    // depend on which picture comes first.
    for (const bool swapped : {false, true}) {
      const Comparison result = swapped ? Compare(c.b, c.a) : Compare(c.a, c.b);
      EXPECT_EQ(result.counted_pixels, c.counted);
      EXPECT_EQ(result.differing_pixels, c.differing);
      EXPECT_EQ(result.Identical(), c.differing == 0);
      // An assertion rather than an expectation: the lines below dereference `result.bounds`,
      // which must not happen when it is empty.
      ASSERT_EQ(result.bounds.has_value(), c.bounds.has_value());
      if (c.bounds) {
        EXPECT_EQ(result.bounds->left, c.bounds->left);
        EXPECT_EQ(result.bounds->top, c.bounds->top);
        EXPECT_EQ(result.bounds->right, c.bounds->right);
        EXPECT_EQ(result.bounds->bottom, c.bounds->bottom);
      }
    }
  }
}

// The share is the part of the counted pixels that agree: 15 counted and 6 differing leave 9 / 15,
// hence 60,00 %. Rounding may not reach either end unless the answer is exact, so one difference
// in a million still reads 99,99 % and one agreement in a million 0,01 %. With nothing counted the
// division has no meaning, and the answer is 100,00 %.
TEST(FormatShare, RoundsToHundredthsButKeepsTheEndsForExactAnswers) {
  struct Case {
    std::int64_t counted;
    std::int64_t differing;
    const char* text;
    const char* why;
  };
  const Case kCases[] = {
      {15, 6, "60,00 %", "exact"},
      {3, 1, "66,67 %", "rounded up"},
      {3, 2, "33,33 %", "rounded down"},
      {7, 3, "57,14 %", "a long fraction"},
      {200, 1, "99,50 %", "a zero last"},
      {1000, 991, "0,90 %", "nothing before the comma"},
      {10000, 9995, "0,05 %", "a zero first in the hundredths"},
      {20200, 1, "99,99 %", "99,995 would round to 100"},
      {1000000, 1, "99,99 %", "99,9999 would round to 100"},
      {20200, 20199, "0,01 %", "0,005 would round to 0"},
      {1000000, 999999, "0,01 %", "0,0001 would round to 0"},
      {8, 8, "0,00 %", "nothing alike"},
      {8, 0, "100,00 %", "identical"},
      {0, 0, "100,00 %", "two pictures of water alone"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    Comparison comparison;
    comparison.counted_pixels = c.counted;
    comparison.differing_pixels = c.differing;
    EXPECT_EQ(FormatShare(comparison), c.text);
  }
}

TEST(Report, GivesTheShareTheCountAndTheZoneWithItsBoundsIncluded) {
  Comparison different;
  different.counted_pixels = 26;
  different.differing_pixels = 14;
  // The exclusive right and bottom become inclusive in the text: x from 2 up to 5 is written "2 à
  // 4", y from 1 up to 6 "1 à 5". The share is 12 / 26 = 46,153... %.
  different.bounds = Rect{2, 1, 5, 6};
  EXPECT_EQ(Report(different),
            "ressemblance : 46,15 %\n"
            "pixels différents : 14 sur 26 pixels de roche\n"
            "zone des écarts : x de 2 à 4, y de 1 à 5\n");

  // Only the counted pixels are set; the differing count and the bounds keep their defaults, which
  // must read as no difference and no zone.
  Comparison identical;
  identical.counted_pixels = 26;
  EXPECT_EQ(Report(identical),
            "ressemblance : 100,00 %\n"
            "pixels différents : 0 sur 26 pixels de roche\n"
            "zone des écarts : aucune\n");
}

TEST(Report, WritesLargeCountsInGroupsOfThreeAsFrenchDoes) {
  Comparison large;
  large.counted_pixels = 55739;
  large.differing_pixels = 12500;
  // U+202F is the narrow no-break space, which keeps a number from being split at the end of a
  // line. Only this fragment is searched for, as the other lines are checked above.
  EXPECT_NE(Report(large).find("12\u202f500 sur 55\u202f739 pixels de roche\n"), std::string::npos)
      << Report(large);
}

// Four digits stay together, as in 3812, while 10000 is parted. Groups are taken from the right,
// so the first may hold one to three digits, and a minus sign is not counted as a digit.
TEST(FormatCount, PartsTheThousandsFromFiveDigitsUpAndPixelCountAgrees) {
  const std::pair<std::int64_t, const char*> counts[] = {
      {0, "0"},
      {999, "999"},
      {3812, "3812"},
      {10000, "10\u202f000"},
      {55739, "55\u202f739"},
      {235791, "235\u202f791"},
      {1234567, "1\u202f234\u202f567"},
      {-55739, "-55\u202f739"},
  };
  for (const auto& [count, text] : counts) EXPECT_EQ(FormatCount(count), text) << count;
  // French keeps the singular for zero as well as for one; the plural starts at two.
  EXPECT_EQ(PixelCount(0), "0 pixel");
  EXPECT_EQ(PixelCount(1), "1 pixel");
  EXPECT_EQ(PixelCount(2), "2 pixels");
  EXPECT_EQ(PixelCount(55739), "55\u202f739 pixels");
}

// Black and white pass too, having three equal channels.
bool IsGrey(Colour c) {
  return Red(c) == Green(c) && Green(c) == Blue(c);
}

TEST(DifferencePicture, GreysTheFirstPictureAndMarksEveryDifference) {
  // 4 x 2 against 2 x 3: alike on the overlap but for (1, 0); black and white side by side.
  Bitmap a = Patterned(4, 2, 8);
  // Black and white go in before the crop, so that both pictures hold them and they come out as
  // greys, to be compared at the end.
  a.SetPixel(0, 1, kBlack);
  a.SetPixel(1, 1, kWhite);
  Bitmap b = Crop(a, 2, 2);
  b = Changed(b, {{1, 0}});
  // The third row stays water. Since the first picture does not reach it, (0, 2) and (1, 2) are
  // still expected in the difference colour.
  Bitmap tall(2, 3, kBackground);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) tall.SetPixel(x, y, b.Pixel(x, y));
  }

  // Of the 4 x 3 result, 3 pixels are grey, 7 are marked, being (1, 0), four in the first picture
  // alone and two in the second alone, and 2 lie outside both.
  const Bitmap picture = DifferencePicture(a, tall);

  ASSERT_EQ(picture.Width(), 4);
  ASSERT_EQ(picture.Height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
      const bool in_a = a.Contains(x, y);
      const bool in_b = tall.Contains(x, y);
      const Colour c = picture.Pixel(x, y);
      if (!in_a && !in_b) {
        EXPECT_EQ(c, kOutsideBoth);
      } else if (in_a && in_b && a.Pixel(x, y) == tall.Pixel(x, y)) {
        EXPECT_TRUE(IsGrey(c)) << std::hex << c;
      } else {
        EXPECT_EQ(c, kDifferenceColour);
      }
    }
  }
  // Otherwise a marked pixel could pass for a greyed one.
  EXPECT_FALSE(IsGrey(kDifferenceColour));
  // Dark rock stays darker than light rock, so the section can still be read.
  EXPECT_LT(Red(picture.Pixel(0, 1)), Red(picture.Pixel(1, 1)));
}

// The limits are 32767 pixels a side and 2^25 = 33554432 in all. 32767 x 1025 makes 33586175, just
// over, though each picture is a single line of pixels.
TEST(DifferencePicture, RefusesBeforeAllocatingAPictureBeyondTheLimitsOfAPicture) {
  struct Case {
    const char* name;
    Bitmap a;
    Bitmap b;
  };
  // Each picture is within the limits; the rectangle that holds both is not.
  const Case kCases[] = {
      {"a gigapixel from a row and a column", Bitmap(kMaxBmpSide, 1), Bitmap(1, kMaxBmpSide)},
      {"one row too many", Bitmap(kMaxBmpSide, 1), Bitmap(1, 1025)},
      {"a side too long", Bitmap(kMaxBmpSide + 1, 1), Bitmap(1, 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Held in an optional so that the limit applies only where allocations can fail, and ends with
    // each case. The argument is 16 MiB, while 33586175 pixels need over 32 MiB even at one byte
    // each: allocating before checking could then fail with something other than the `Error`
    // caught below.
    std::optional<testing::ScopedAddressSpaceLimit> short_of_memory;
    if (testing::kAllocationsCanFail) short_of_memory.emplace(std::size_t{16} << 20);
    try {
      DifferencePicture(c.a, c.b);
      ADD_FAILURE() << "accepted";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find("ne peut dépasser 32767 pixels de côté ni 33554432"),
                std::string::npos)
          << error.what();
    }
  }
  // Just within the limit, the picture is drawn: 32767 x 1024 is under 2^25 pixels.
  EXPECT_EQ(DifferencePicture(Bitmap(kMaxBmpSide, 1), Bitmap(1, 1024)).Height(), 1024);
}

}  // namespace
}  // namespace terravel::comparison_test
