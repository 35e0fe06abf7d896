// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/sedimentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/simd.h"
#include "section/labels.h"
#include "tests/support/fixtures.h"
#include "tests/support/literal.h"
#include "tests/support/recording_outside.h"

namespace terravel::sedimentation_test {
namespace {

using testing::LiteralSedimentation;
using testing::Patterned;
using testing::RecordingOutside;
using testing::SectionCanvas;
using testing::TempFolder;

// Rows count down from 0 at the top, so a greater top rock row means a lower surface. A reset
// section is 369 rows high, and a top rock row equal to kH stands for a column with no rock at
// all.
constexpr int kH = kSectionHeight;

// A picture whose column x is water above row tops[x] and patterned rock from there down.
Bitmap Profile(const std::vector<int>& tops, unsigned seed = 7) {
  Bitmap picture = Patterned(static_cast<int>(tops.size()), kH, seed);
  for (int x = 0; x < picture.Width(); ++x) {
    // The clamp lets a caller pass kH, or more, for a column that is water down to the last row.
    for (int y = 0; y < std::min(tops[static_cast<std::size_t>(x)], kH); ++y) {
      picture.SetPixel(x, y, kBackground);
    }
  }
  return picture;
}

std::vector<int> Flat(int w, int top) {
  return std::vector<int>(static_cast<std::size_t>(w), top);
}

// A peak whose top rock row is `summit` at column `at`, falling one row per column to each side.
std::vector<int> Peak(int w, int summit, int at) {
  std::vector<int> tops;
  // Held at kH - 1 so that a long slope keeps one row of rock in its far columns: with the summit
  // on row 150 at column 1, column 400 would reach 549 and stays at 368.
  for (int x = 0; x < w; ++x) tops.push_back(std::min(summit + std::abs(x - at), kH - 1));
  return tops;
}

// A valley whose top rock row is `deepest` at column `at`, rising one row per column to each side.
std::vector<int> Valley(int w, int deepest, int at) {
  std::vector<int> tops;
  // Held at 0, where the rock fills its column, for slopes that would climb out of the picture.
  for (int x = 0; x < w; ++x) tops.push_back(std::max(deepest - std::abs(x - at), 0));
  return tops;
}

::testing::AssertionResult SamePicture(const Bitmap& actual, const Bitmap& expected) {
  // The sizes come first because the loops below run over the size of `actual` alone and read
  // `expected` at the same coordinates.
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return ::testing::AssertionFailure()
           << "size " << actual.Width() << "x" << actual.Height() << " instead of "
           << expected.Width() << "x" << expected.Height();
  }
  for (int y = 0; y < actual.Height(); ++y) {
    for (int x = 0; x < actual.Width(); ++x) {
      if (actual.Pixel(x, y) != expected.Pixel(x, y)) {
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

bool RowIs(const Bitmap& picture, int y, Colour colour) {
  for (int x = 0; x < picture.Width(); ++x) {
    if (picture.Pixel(x, y) != colour) return false;
  }
  return true;
}

bool SameRows(const Bitmap& a, const Bitmap& b, int y_begin, int y_end) {
  // The range is half open: y_end itself is not compared, and an empty range counts as equal. Only
  // the width of `a` bounds the columns, so both pictures must be equally wide.
  for (int y = y_begin; y < y_end; ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

// --- The surface scan ---

struct ScanCase {
  const char* name;
  Bitmap picture;
  // One more than the deepest row the scan reaches, so 151 for a surface on row 150.
  int cote_max;
  int cote_min;
};

// Column 2 holds rock on rows 100 to 149 over a cave down to row 199; its neighbours' top rock
// row is 180.
Bitmap CaveUnderOverhang() {
  Bitmap picture = Profile({180, 180, 100, 180});
  // Rock starts again on row 200. The scan comes from column 1 on row 180, which is water in this
  // column, and goes down to 200, hence a CoteMax of 201. It never sees the rock on row 100, and
  // CoteMin stays at the neighbours' 180.
  for (int y = 150; y < 200; ++y) picture.SetPixel(2, y, kBackground);
  return picture;
}

TEST(CoteMaxMin, FollowsTheRowCarriedFromColumnToColumn) {
  std::vector<int> dip_in_column_0 = Flat(401, 150);
  // Column 0 does not count in the pair: neither this dip to 360 nor the peak at 20 below moves
  // the result away from the 151 and 150 of the flat surface.
  dip_in_column_0[0] = 360;
  std::vector<int> peak_in_column_0 = Flat(401, 150);
  peak_in_column_0[0] = 20;
  // Expected pairs follow from columns 1 onward. In the step of one row, the deepest top is 301,
  // giving 302; the highest, 300, stands in column 1 alone and gives 301, so the two differ by one
  // as on a flat surface. With only column 1, on row 120, both rules meet and the pair is 121,
  // 121.
  const ScanCase cases[] = {
      {"down then up", Profile({300, 300, 290, 280, 290, 300, 310, 320}), 321, 280},
      {"a step of one row gives a flat pair", Profile({301, 300, 301, 301}), 302, 301},
      {"a flat surface", Profile(Flat(401, 150)), 151, 150},
      {"a dip in column 0 alone", Profile(dip_in_column_0), 151, 150},
      {"a peak in column 0 alone", Profile(peak_in_column_0), 151, 150},
      {"highest in column 1 alone", Profile({200, 100, 200, 200, 200}), 201, 101},
      {"a cave met by the carried row", CaveUnderOverhang(), 201, 180},
      {"a column all water", Profile({150, 150, kH, 150}), kH + 1, 150},
      {"only column 1", Profile({5, 120}), 121, 121},
      {"rock up to row 0, deeper columns after it", Profile({100, 100, 0, 300}), 301, 0},
      {"rock up to row 0 in column 1", Profile({100, 0, 0, 40}), 41, 0},
      {"all rock", Profile(Flat(6, 0)), 1, 0},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SurfacePair pair = CoteMaxMin(c.picture);
    EXPECT_EQ(pair.CoteMax, c.cote_max);
    EXPECT_EQ(pair.CoteMin, c.cote_min);
  }
}

// Random profiles, rock reaching row 0 and columns all water included: CoteMax - 1 is the
// deepest top rock row of columns 1 to W - 1, CoteMin the highest, plus 1 when that highest is
// column 1 alone.
TEST(CoteMaxMin, GivesTheDeepestAndHighestTopRowsOfAnOrdinaryProfile) {
  // A fixed seed gives the same profiles on each run, so a failure named by its width and trial
  // can be reproduced.
  std::mt19937 rng(2024);
  // Widths start at 2 because the expected values are taken over the columns after column 0; with
  // a single column that range would be empty and have no extreme to read.
  for (int w : {2, 3, 4, 8, 57, 401}) {
    for (int trial = 0; trial < 60; ++trial) {
      std::vector<int> tops(static_cast<std::size_t>(w));
      int top = static_cast<int>(rng() % (kH + 1));
      for (int& t : tops) {
        // Three draws in eight break the profile: rock to the top, water to the bottom, or a jump
        // to a random row. They leave `top` alone, so the next ordinary column goes on from the
        // last walked row, at most 3 rows up or down.
        switch (rng() % 8) {
          case 0:
            t = 0;
            break;
          case 1:
            t = kH;
            break;
          case 2:
            t = static_cast<int>(rng() % (kH + 1));
            break;
          default:
            top = std::clamp(top + static_cast<int>(rng() % 7) - 3, 0, kH);
            t = top;
        }
      }
      const auto scanned_begin = tops.begin() + 1;
      const int deepest = *std::max_element(scanned_begin, tops.end());
      const int highest = *std::min_element(scanned_begin, tops.end());
      // A highest row shared with another column does not count as alone. For tops 200, 100, 200
      // it does, and CoteMin is 101; for 200, 100, 100 it does not, and CoteMin is 100.
      const bool column_1_alone =
          std::count(scanned_begin, tops.end(), highest) == 1 && tops[1] == highest;

      const SurfacePair pair = CoteMaxMin(Profile(tops, static_cast<unsigned>(trial)));
      SCOPED_TRACE("W = " + std::to_string(w) + ", trial " + std::to_string(trial));
      EXPECT_EQ(pair.CoteMax, deepest + 1);
      EXPECT_EQ(pair.CoteMin, highest + (column_1_alone ? 1 : 0));
    }
  }
}

// --- The feasibility tests ---

struct FeasibilityCase {
  const char* name;
  std::vector<int> tops;
  // Rows of the Couche2 band, which sets the limit on a flat surface.
  int h2;
  bool possible;
};

TEST(SedimPossible, KeepsTheTopRowsOfThePictureWater) {
  // The cases stand in pairs on both sides of the limit. A flat surface passes when its band would
  // start on row 47 or lower: 86 + 1 - 40 = 47, but 85 gives 46; likewise 57 + 1 - 11 = 47. A
  // relief with the 40-row band passes when the line ten rows above its highest point is on row
  // 47: 57 - 10. With a band of 5 rows a relief passes from row 51, as 51 + 1 - 5 = 47.
  const FeasibilityCase cases[] = {
      {"flat at 86", Flat(401, 86), 40, true},
      {"flat at 85", Flat(401, 85), 40, false},
      {"relief highest at 57", Peak(401, 57, 200), 40, true},
      {"relief highest at 56", Peak(401, 56, 200), 40, false},
      {"relief highest at 51, thin band", Peak(401, 51, 200), 5, true},
      {"relief highest at 50, thin band", Peak(401, 50, 200), 5, false},
      {"flat at 57, band of 11", Flat(401, 57), 11, true},
      {"flat at 56, band of 11", Flat(401, 56), 11, false},
  };
  for (const FeasibilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SedimPossible(CoteMaxMin(Profile(c.tops)), c.h2), c.possible);
  }
}

// --- Sedimentation ---

TEST(Sedimentation, LaysTheCouche2BandOverTheOldTopRowOfAFlatSurface) {
  constexpr int kW = 401;
  constexpr int kTop = 200;
  // A band as wide as the section, one to be stretched and one to be shrunk.
  for (int w2 : {kW, 100, 500}) {
    SCOPED_TRACE("w2 = " + std::to_string(w2));
    const Bitmap sedim2 = Patterned(w2, 40, 3);
    const Bitmap before = Profile(Flat(kW, kTop));
    Canvas observe = SectionCanvas(before);
    const SurfacePair pair = CoteMaxMin(before);
    // Only a flat pair takes the Couche2 band; a relief would go to the Couche3 fill tested
    // further down.
    ASSERT_TRUE(pair.Flat());

    // The Couche3 passed here has a pattern of its own, so that any pixel taken from it on a flat
    // surface would fail the comparison.
    Sedimentation(observe, pair, sedim2, Patterned(kW, kH, 4));

    const Bitmap& after = observe.Picture();
    // 200 + 1 - 40 = 161: the band covers rows 161 to 200 and its last row replaces the old top
    // row of rock, which is why the loop below includes kTop.
    const int band_top = kTop + 1 - 40;
    for (int y = 0; y < band_top; ++y) ASSERT_TRUE(RowIs(after, y, kBackground)) << "row " << y;
    for (int y = band_top; y <= kTop; ++y) {
      for (int x = 0; x < kW; ++x) {
        // The column read is scaled with the division rounded down. For a band of 100 columns,
        // column 200 of the section reads 200 * 100 / 401 = 49; for one of 500, column 400 reads
        // 498.
        ASSERT_EQ(after.Pixel(x, y), sedim2.Pixel(x * w2 / kW, y - band_top))
            << "(" << x << ", " << y << ")";
      }
    }
    EXPECT_TRUE(SameRows(after, before, kTop + 1, kH));
  }
}

struct ReliefCase {
  const char* name;
  std::vector<int> tops;
  // Row of the black line, ten above CoteMin.
  int line_row;
};

TEST(Sedimentation, FillsAReliefUpToALineAboveItsHighestPoint) {
  constexpr int kW = 401;
  const Bitmap sedim3 = Patterned(kW, kH, 5);
  std::vector<int> column_1_alone = Peak(kW, 150, 1);
  // Column 0 is deep but not scanned, so it does not change the pair; it must still be filled up
  // to the line like its neighbours. The peak at column 1 makes CoteMin 151 instead of 150, which
  // puts the line on row 141.
  column_1_alone[0] = 250;
  const ReliefCase cases[] = {
      {"highest in column 200", Peak(kW, 150, 200), 140},
      {"highest in column 1 alone", column_1_alone, 141},
  };
  for (const ReliefCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap before = Profile(c.tops);
    Canvas observe = SectionCanvas(before);
    const SurfacePair pair = CoteMaxMin(before);
    ASSERT_FALSE(pair.Flat());

    Sedimentation(observe, pair, Patterned(kW, 40, 6), sedim3);

    const Bitmap& after = observe.Picture();
    for (int y = 0; y < c.line_row; ++y) ASSERT_TRUE(RowIs(after, y, kBackground)) << "row " << y;
    EXPECT_TRUE(RowIs(after, c.line_row, kBlack));
    for (int x = 0; x < kW; ++x) {
      const int s = c.tops[static_cast<std::size_t>(x)];
      for (int y = c.line_row + 1; y < kH; ++y) {
        // The texture is anchored at the line, not at the rock: with the line on row 140, row 141
        // shows texture row 1 in whichever column it is water. Texture row 0 would fall on the
        // line itself and never shows.
        const Colour expected = y < s ? sedim3.Pixel(x, y - c.line_row) : before.Pixel(x, y);
        ASSERT_EQ(after.Pixel(x, y), expected) << "(" << x << ", " << y << ")";
      }
    }
    // The line is now the top rock row of the whole width, so the scan sees a flat surface there
    // and a following sedimentation lays a Couche2 band.
    const SurfacePair next = CoteMaxMin(after);
    EXPECT_TRUE(next.Flat());
    EXPECT_EQ(next.CoteMin, c.line_row);
  }
}

// With a Couche3 of 30 rows and the deepest top rock row at 300, only the columns whose rock
// lies on row 271 or deeper take the fill, and only as far as the texture reaches.
TEST(Sedimentation, FillsOnlyTheColumnsDeeperThanCouche3ReachesFromTheDeepestOne) {
  constexpr int kW = 60;
  std::vector<int> tops = Flat(kW, 200);
  // Columns 20 to 29 get 250, 260, 270, 280, 290, 300, 290, 280, 270, 260: a pit whose sides cross
  // the depth at which the fill begins.
  for (int x = 20; x < 30; ++x) tops[static_cast<std::size_t>(x)] = 300 - std::abs(x - 25) * 10;
  const Bitmap sedim3 = Patterned(kW, 30, 8);
  const Bitmap before = Profile(tops);
  Canvas observe = SectionCanvas(before);
  const SurfacePair pair = CoteMaxMin(before);
  ASSERT_EQ(pair.CoteMax, 301);
  ASSERT_EQ(pair.CoteMin, 200);

  Sedimentation(observe, pair, Patterned(kW, 40, 9), sedim3);

  const Bitmap& after = observe.Picture();
  EXPECT_TRUE(RowIs(after, 190, kBlack));
  for (int x = 0; x < kW; ++x) {
    const int s = tops[static_cast<std::size_t>(x)];
    // 271 is CoteMax less the texture's height, 301 - 30. Columns 23 to 27 reach it; column 22, on
    // row 270, is one row short and keeps its water.
    const bool filled = s >= 271;
    for (int y = 191; y < kH; ++y) {
      Colour expected = before.Pixel(x, y);
      // Rows 191 to 219 take texture rows 1 to 29. From row 220 down to the rock the filled
      // columns remain water, since the texture is neither repeated nor stretched downward.
      if (filled && y < s && y - 190 < 30) expected = sedim3.Pixel(x, y - 190);
      ASSERT_EQ(after.Pixel(x, y), expected) << "(" << x << ", " << y << ")";
    }
  }
}

// Water pockets, overhangs, rock up to row 0, columns all water, textures narrower, wider,
// shorter than the picture, and pairs that put the line above the picture; widths that leave
// columns to every narrower group and to the column by column reading, with every number of
// columns read at once that this processor offers; and the top rock rows, all together and
// column by column.
TEST(Sedimentation, MatchesTheColumnByColumnCopyOverManyShapes) {
  std::mt19937 rng(99);
  for (int w : {1, 2, 3, 17, 31, 401}) {
    for (int trial = 0; trial < 24; ++trial) {
      Bitmap picture = Patterned(w, kH, static_cast<unsigned>(trial));
      // Out of eight: 0 leaves the rock solid, 3 turns about three eighths of the pixels below
      // `top` to water, which makes pockets and overhangs.
      const int water_chance = static_cast<int>(rng() % 4);
      for (int x = 0; x < w; ++x) {
        const int top = static_cast<int>(rng() % (kH + 1));
        for (int y = 0; y < kH; ++y) {
          if (y < top || static_cast<int>(rng() % 8) < water_chance) {
            picture.SetPixel(x, y, kBackground);
          }
        }
      }
      // From five columns narrower to five wider than the section, and possibly no column at all;
      // the height below runs from 0 to 388, past the section's 369.
      const int w3 = std::max(0, w + static_cast<int>(rng() % 11) - 5);
      const int h3 = static_cast<int>(rng() % (kH + 20));
      const Bitmap sedim3 = Patterned(w3, h3, 50 + static_cast<unsigned>(trial));
      const Bitmap sedim2 = Patterned(std::max(1, w - 3), 40, 70);
      std::vector<int> tops;
      for (int x = 0; x < w; ++x) {
        // The loop has no bound of its own: in a column all water it ends on row kH only because a
        // read just below the picture does not give kBackground. This plain count is the reference
        // for both ways of finding the top rows.
        int s = 0;
        while (picture.Pixel(x, s) == kBackground) ++s;
        tops.push_back(s);
      }
      // 4, 8 and so on, doubling up to what the processor offers; the result must not depend on
      // the number of columns read at once.
      for (int lanes = 4; lanes <= PixelLanesHere(); lanes *= 2) {
        ASSERT_EQ(TopRockRows(picture, lanes), tops)
            << "W = " << w << ", trial " << trial << ", " << lanes << " lanes";
      }
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(TopRockRowAt(picture, x), tops[static_cast<std::size_t>(x)])
            << "W = " << w << ", trial " << trial << ", column " << x;
      }
      const SurfacePair scanned = CoteMaxMin(picture);
      // Besides the scanned pair, three that need not fit the picture: a CoteMax 60 rows deeper,
      // so that fewer columns qualify for the fill; a CoteMin of 4, whose line would be on row -6;
      // and a random CoteMin under a CoteMax of kH. The fast form must agree with the literal one
      // for them too.
      const SurfacePair pairs[] = {scanned,
                                   {scanned.CoteMax + 60, scanned.CoteMin},
                                   {scanned.CoteMax, 4},
                                   {kH, static_cast<int>(rng() % kH)}};
      for (const SurfacePair& pair : pairs) {
        SCOPED_TRACE("W = " + std::to_string(w) + ", trial " + std::to_string(trial) + ", pair " +
                     std::to_string(pair.CoteMax) + " " + std::to_string(pair.CoteMin) +
                     ", Couche3 " + std::to_string(w3) + "x" + std::to_string(h3));
        Canvas literal = SectionCanvas(picture);
        LiteralSedimentation(literal, pair, sedim2, sedim3);
        for (int lanes = 4; lanes <= PixelLanesHere(); lanes *= 2) {
          // Built again for each number of lanes, as Sedimentation draws on the canvas it is
          // given.
          Canvas fast = SectionCanvas(picture);
          Sedimentation(fast, pair, sedim2, sedim3, lanes);
          ASSERT_TRUE(SamePicture(fast.Picture(), literal.Picture())) << lanes << " lanes";
        }
      }
    }
  }
}

// The layer's own check against the layer laid: where it tells, it tells whether the picture
// changes, and it tells where it is meant to.
TEST(SedimentationChanges, TellsWhetherTheLayerChangesThePictureWhereItsRowsAreKnown) {
  constexpr int kW = 401;
  const Bitmap sedim2 = Patterned(kW, 40, 3);
  const Bitmap sedim3 = Patterned(kW, kH, 4);
  // A flat surface on row 200, and the same with its layer laid already.
  const Bitmap flat = Profile(Flat(kW, 200));
  const SurfacePair flat_pair = CoteMaxMin(flat);
  Canvas layered = SectionCanvas(flat);
  // The picture already holding the band is checked with the pair scanned before the layer. A new
  // scan would give another surface, and another band would go above this one.
  Sedimentation(layered, flat_pair, sedim2, sedim3);
  // A flat surface on row 20, whose band begins above the picture.
  const Bitmap high = Profile(Flat(kW, 20));
  Canvas high_layered = SectionCanvas(high);
  // The band would begin on row 20 + 1 - 40 = -19, so rows 0 to 20 show its rows 19 to 39: the
  // check must compare only the part inside the picture.
  Sedimentation(high_layered, CoteMaxMin(high), sedim2, sedim3);
  // A relief, and the same with its line's row black already.
  const Bitmap relief = Profile(Peak(kW, 150, 200));
  const SurfacePair relief_pair = CoteMaxMin(relief);
  Bitmap lined = relief;
  // Row 140, the line's own row. The pair is not scanned again here either, since the scan would
  // now stop at this black row.
  std::fill_n(lined.Row(relief_pair.CoteMin - 10), kW, kBlack);
  struct Case {
    const char* name;
    Bitmap picture;
    SurfacePair pair;
    Bitmap sedim2;
    // std::nullopt means that the check gives no answer, which is not the same as answering that
    // nothing changes.
    std::optional<bool> told;
  };
  // On a relief the check answers from the line's row alone: if that row is not black yet, the
  // layer surely changes it. Once it is black, or lies above the picture at 5 - 10 = -5, only the
  // fill could tell, and the check leaves the question open. A band of another width is left open
  // too.
  const Case kCases[] = {
      {"flat", flat, flat_pair, sedim2, true},
      {"flat, its band there already", layered.Picture(), flat_pair, sedim2, false},
      {"flat, its band partly above the picture", high, CoteMaxMin(high), sedim2, true},
      {"flat, that band there already", high_layered.Picture(), CoteMaxMin(high), sedim2, false},
      {"flat, a band of another width", flat, flat_pair, Patterned(100, 40, 3), std::nullopt},
      {"relief", relief, relief_pair, sedim2, true},
      {"relief, its line's row black", lined, relief_pair, sedim2, std::nullopt},
      {"relief, its line above the picture",
       relief,
       {relief_pair.CoteMax, 5},
       sedim2,
       std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Canvas before = SectionCanvas(c.picture);
    const std::optional<bool> told = SedimentationChanges(before, c.pair, c.sedim2);
    EXPECT_EQ(told, c.told);
    Canvas after = before;
    Sedimentation(after, c.pair, c.sedim2, sedim3);
    // An answer must agree with the layer really laid; without one, either outcome is accepted.
    if (told) {
      EXPECT_EQ(*told, after.Picture() != before.Picture());
    }
  }
}

// --- Erosion ---

struct ErosionCase {
  const char* name;
  std::vector<int> tops;
  bool possible;
  // The 0 given in refused cases is never read.
  int line_row;  // when possible
};

TEST(Nivelage, PlanesEverythingAboveTheLevelAndDrawsTheNewSurface) {
  constexpr int kW = 401;
  // A flat surface goes down 33 rows: 200 gives a line on 233. A relief is planed to its deepest
  // scanned top row, 352 here, with no further drop. Row 352 is the last the line may take, so
  // flat at 320, which would give 353, and a relief deepest at 353 are both refused.
  const ErosionCase cases[] = {
      {"flat at 200, down by 33 rows", Flat(kW, 200), true, 233},
      {"flat at 319", Flat(kW, 319), true, 352},
      {"flat at 320", Flat(kW, 320), false, 0},
      {"relief deepest at 352", Valley(kW, 352, 120), true, 352},
      {"relief deepest at 353", Valley(kW, 353, 120), false, 0},
  };
  for (const ErosionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap before = Profile(c.tops);
    const SurfacePair pair = CoteMaxMin(before);
    ASSERT_EQ(NivelPossible(pair, kH), c.possible);
    if (!c.possible) continue;

    Canvas observe = SectionCanvas(before);
    Nivelage(observe, pair);

    const Bitmap& after = observe.Picture();
    for (int y = 0; y < c.line_row; ++y) ASSERT_TRUE(RowIs(after, y, kBackground)) << "row " << y;
    EXPECT_TRUE(RowIs(after, c.line_row, kBlack));
    // Below the line the old rock is kept pixel for pixel; planing removes rows without moving
    // what is under them.
    EXPECT_TRUE(SameRows(after, before, c.line_row + 1, kH));
  }
}

TEST(NivelageChanges, TellsWhetherThePlaningChangesThePicture) {
  constexpr int kW = 401;
  // Water above row 99, black on row 99 and rock below: the picture a planing to row 100
  // leaves.
  Bitmap planed = Profile(Flat(kW, 100));
  std::fill_n(planed.Row(99), kW, kBlack);
  Bitmap planed_but_one = planed;
  // One black pixel in the water, far above the line: the check has to look at the whole area to
  // be cleared, not just at the line's row.
  planed_but_one.SetPixel(7, 50, kBlack);
  struct Case {
    const char* name;
    Bitmap picture;
    SurfacePair pair;
    Colour brush;
    bool changes;
  };
  // The pairs written out are not flat, so the level is CoteMax itself and the line lies one row
  // above it. {100, 90} puts it on row 99, where `planed` has it already; {101, 90} moves it to
  // row 100 and clears row 99. With {kH + 5, 300} the line falls below the picture and all the
  // rock is cleared; with {0, 0} there is no row to clear or draw.
  const Case kCases[] = {
      {"flat", Profile(Flat(kW, 200)), CoteMaxMin(Profile(Flat(kW, 200))), kBackground, true},
      {"relief", Profile(Valley(kW, 300, 120)), CoteMaxMin(Profile(Valley(kW, 300, 120))),
       kBackground, true},
      {"planed to that row already", planed, {100, 90}, kBackground, false},
      {"planed to that row but for a pixel", planed_but_one, {100, 90}, kBackground, true},
      {"planed to the row above", planed, {101, 90}, kBackground, true},
      {"planed with another brush", planed, {100, 90}, kWhite, true},
      {"the level below the picture", Profile(Flat(kW, 300)), {kH + 5, 300}, kBackground, true},
      {"the level above the picture", planed, {0, 0}, kBackground, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Canvas before = SectionCanvas(c.picture);
    // The brush fills the rows above the line, so a white one changes a picture whose water is
    // kBackground even where the line is in place.
    before.brush_colour = c.brush;
    EXPECT_EQ(NivelageChanges(before, c.pair), c.changes);
    Canvas after = before;
    Nivelage(after, c.pair);
    // Unlike the check for the sedimentation, this one always answers, and its answer is held
    // against the real planing in both directions.
    EXPECT_EQ(after.Picture() != before.Picture(), c.changes);
  }
}

// Random profiles, rock up to row 0 included: no scanned column's top rock row rises.
TEST(Nivelage, NeverRaisesTheSurfaceOfTheScannedColumns) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 200; ++trial) {
    const int w = 2 + static_cast<int>(rng() % 60);
    std::vector<int> tops(static_cast<std::size_t>(w));
    // One column in five has rock up to row 0; the others lie above row 340, so a relief stays
    // within the depth at which erosion is allowed.
    for (int& t : tops) t = rng() % 5 == 0 ? 0 : static_cast<int>(rng() % 340);
    const Bitmap before = Profile(tops);
    const SurfacePair pair = CoteMaxMin(before);
    // What the command would refuse is left out, such as a flat surface between rows 320 and 339.
    if (!NivelPossible(pair, kH)) continue;
    Canvas observe = SectionCanvas(before);
    Nivelage(observe, pair);
    // Column 0 is left out because it may lie deeper than the scanned ones: with tops 300, 200,
    // 150 the line goes to row 200 over the full width and raises column 0 from 300 to 200.
    for (int x = 1; x < w; ++x) {
      int s = 0;
      while (observe.Pixels(x, s) == kBackground) ++s;
      EXPECT_GE(s, tops[static_cast<std::size_t>(x)]) << "trial " << trial << ", column " << x;
    }
  }
}

// --- The commands ---

using Click = void (*)(Section&, Outside&);

// A section reset from fresh textures: W = 401, base layer of 80 rows (top rock row 289),
// Couche2 of 40 rows, Couche3 of 369.
class SedimentationCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The textures must be on disk before Debut reads them. The assertion that nothing was called
    // outside shows that they were all read, and leaves the tests an empty list of calls to start
    // from.
    testing::WriteTextures(folder_.Path());
    section_.Debut(outside_);
    ASSERT_TRUE(outside_.calls.empty());
  }

  std::filesystem::path SnapshotPath() const { return folder_.Path() / kSnapshotName; }

  // Declared before section_, whose initialiser uses its path; being destroyed in the reverse
  // order, the folder also outlives the section.
  TempFolder folder_;
  Section section_{folder_.Path()};
  RecordingOutside outside_;
};

// Adds to each call what the model shows at that moment, so that the test sees where the
// snapshot, the drawing and the record fall among the calls.
class ProbingOutside : public RecordingOutside {
 public:
  // The picture is copied here for comparison, so a probe has to be made after the test has set
  // the picture and before the command runs.
  explicit ProbingOutside(const Section& section)
      : section_(section), before_(section.Observe.Picture()) {}

  void BusyCursor() override { Probe("BusyCursor"); }
  void NormalCursor() override { Probe("NormalCursor"); }
  void StopSound() override { Probe("StopSound"); }
  void PlayWave(const std::string& name) override { Probe("PlayWave " + name); }

 private:
  void Probe(const std::string& call) {
    // The mark for the snapshot comes from annuler_enabled, which SauveTempo sets, so it is
    // meaningful only if the undo was disabled at the start. The mark for the drawing appears when
    // the picture differs from the copy.
    calls.push_back(call + (section_.annuler_enabled ? " | snapshot" : "") +
                    (section_.Observe.Picture() == before_ ? "" : " | drawn") + " | history " +
                    std::to_string(section_.history.size()));
  }

  // A reference, to read the state at the moment of the call; the section must outlive the probe.
  const Section& section_;
  Bitmap before_;
};

struct OrderCase {
  const char* name;
  Click click;
  std::vector<int> tops;
  std::vector<std::string> calls;
  const char* label;  // nullptr: refused
};

TEST_F(SedimentationCommand, RunsItsStepsInItsOwnOrder) {
  // The two commands stop the sound and set the cursor in opposite orders. In both, the sound
  // starts before the snapshot, and the snapshot, the drawing and the record have all happened by
  // the time the cursor returns. A refusal skips the sound and these three steps but still gives
  // the cursor back.
  const OrderCase cases[] = {
      {"sedimentation",
       SedimClick,
       Flat(401, 289),
       {"StopSound | history 1", "BusyCursor | history 1", "PlayWave Sedime.Wav | history 1",
        "NormalCursor | snapshot | drawn | history 2"},
       kSedimentation},
      {"sedimentation refused",
       SedimClick,
       Flat(401, 85),
       {"StopSound | history 1", "BusyCursor | history 1", "NormalCursor | history 1"},
       nullptr},
      {"erosion",
       NiveleClick,
       Flat(401, 289),
       {"BusyCursor | history 1", "StopSound | history 1", "PlayWave Erode.Wav | history 1",
        "NormalCursor | snapshot | drawn | history 2"},
       kErosion},
      {"erosion refused",
       NiveleClick,
       Flat(401, 320),
       {"BusyCursor | history 1", "StopSound | history 1", "NormalCursor | history 1"},
       nullptr},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings the history back to one entry and disables the undo; otherwise the marks left by the
    // case before would show in this one's first calls.
    section_.Debut(outside_);
    section_.Observe.Picture() = Profile(c.tops);
    const Bitmap before = section_.Observe.Picture();
    ProbingOutside probe(section_);

    c.click(section_, probe);

    EXPECT_EQ(probe.calls, c.calls);
    if (c.label != nullptr) {
      EXPECT_EQ(section_.history.back(), c.label);
      // The file must hold the picture from before the command, which proves that the snapshot was
      // taken ahead of the drawing.
      EXPECT_TRUE(SamePicture(ReadBmpFile(SnapshotPath()), before));
    }
  }
}

TEST_F(SedimentationCommand, FirstSedimentationOfAResetSectionLaysABandOnItsTopRow) {
  const Bitmap before = section_.Observe.Picture();

  SedimClick(section_, outside_);

  const Bitmap& after = section_.Observe.Picture();
  for (int y = 0; y < 250; ++y) ASSERT_TRUE(RowIs(after, y, kBackground)) << "row " << y;
  // The surface is on row 289, so the band starts at 289 + 1 - 40 = 250. Couche2 is as wide as the
  // section, so whole rows can be compared without scaling.
  for (int y = 250; y <= 289; ++y) {
    ASSERT_TRUE(std::equal(after.Row(y), after.Row(y) + 401, section_.ImSedim2.Row(y - 250)))
        << "row " << y;
  }
  EXPECT_TRUE(SameRows(after, before, 290, kH));
  // The first entry comes from the reset, the second from the command.
  EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, kSedimentation}));
  EXPECT_TRUE(section_.annuler_enabled);
}

TEST_F(SedimentationCommand, AReliefTakesAFillAndTheNextSedimentationIsFlat) {
  section_.Observe.Picture() = Profile(Peak(401, 150, 200));

  SedimClick(section_, outside_);
  ASSERT_TRUE(RowIs(section_.Observe.Picture(), 140, kBlack));
  const Bitmap after_fill = section_.Observe.Picture();
  SedimClick(section_, outside_);

  const Bitmap& after = section_.Observe.Picture();
  for (int y = 0; y < 101; ++y) ASSERT_TRUE(RowIs(after, y, kBackground)) << "row " << y;
  // The line on row 140 is now the flat surface: 140 + 1 - 40 = 101, and the band's last row
  // covers the black line itself. The fill under it, from row 141, stays.
  for (int y = 101; y <= 140; ++y) {
    ASSERT_TRUE(std::equal(after.Row(y), after.Row(y) + 401, section_.ImSedim2.Row(y - 101)))
        << "row " << y;
  }
  EXPECT_TRUE(SameRows(after, after_fill, 141, kH));
  EXPECT_EQ(section_.history.size(), 3u);
}

struct RefusalCase {
  const char* name;
  Click click;
  std::vector<int> tops;
};

TEST_F(SedimentationCommand, ARefusedCommandLeavesEverythingAsItWas) {
  const RefusalCase cases[] = {
      {"sedimentation on a flat surface at 85", SedimClick, Flat(401, 85)},
      {"sedimentation on a relief highest at 56", SedimClick, Peak(401, 56, 300)},
      {"erosion of a flat surface at 320", NiveleClick, Flat(401, 320)},
      {"erosion of a relief deepest at 353", NiveleClick, Valley(401, 353, 30)},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts a known snapshot on disk, so that the end of the loop can show that the refused command
    // did not write over it.
    section_.SauveTempo();
    const Bitmap snapshot = section_.Observe.Picture();
    // SauveTempo has enabled the undo; with it disabled again, a command that took a snapshot
    // before refusing would be noticed.
    section_.annuler_enabled = false;
    // An entry other than the one a reset leaves. There is no reset between cases, so the history
    // grows by one each time and is compared with a copy, not with a fixed list.
    section_.history.emplace_back(kCompression);
    section_.Observe.Picture() = Profile(c.tops);
    const Bitmap before = section_.Observe.Picture();
    const std::vector<std::string> history = section_.history;

    c.click(section_, outside_);

    EXPECT_TRUE(SamePicture(section_.Observe.Picture(), before));
    EXPECT_EQ(section_.history, history);
    EXPECT_FALSE(section_.annuler_enabled);
    EXPECT_TRUE(SamePicture(ReadBmpFile(SnapshotPath()), snapshot));
  }
}

struct FailureCase {
  const char* name;
  Click click;
  std::vector<std::string> calls;
};

TEST_F(SedimentationCommand, AFailedSnapshotEndsTheCommandWithTheCursorBack) {
  // A directory under the snapshot's name keeps the file from being written, which makes
  // SauveTempo throw an Error.
  std::filesystem::create_directory(SnapshotPath());
  // The sound has started by the time the snapshot fails, and NormalCursor still comes last: the
  // cursor is given back while the error passes on to the caller.
  const FailureCase cases[] = {
      {"sedimentation",
       SedimClick,
       {"StopSound", "BusyCursor", "PlayWave Sedime.Wav", "NormalCursor"}},
      {"erosion", NiveleClick, {"BusyCursor", "StopSound", "PlayWave Erode.Wav", "NormalCursor"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    outside_.calls.clear();
    const Bitmap before = section_.Observe.Picture();

    EXPECT_THROW(c.click(section_, outside_), Error);

    EXPECT_EQ(outside_.calls, c.calls);
    // The snapshot comes before the drawing and the record, so its failure leaves picture, history
    // and undo untouched, and the second case can start without a reset.
    EXPECT_TRUE(SamePicture(section_.Observe.Picture(), before));
    EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
    EXPECT_FALSE(section_.annuler_enabled);
  }
}

}  // namespace
}  // namespace terravel::sedimentation_test
