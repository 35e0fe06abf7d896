// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/distension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "section/labels.h"
#include "tests/support/event_commands.h"
#include "tests/support/fixtures.h"
#include "tests/support/literal.h"
#include "tests/support/recording_outside.h"

namespace terravel::distension_test {
namespace {

using testing::BlocksMoved;
using testing::FloorDivSqrt3;
using testing::FloorMulSqrt3;
using testing::Patterned;
using testing::RecordingOutside;
using testing::SectionCanvas;
using testing::TempFolder;
using testing::TopRockRow;
using Calls = std::vector<std::string>;

constexpr int kH = 369;

// 400 columns: background above row `surface`, rock of random colours from there down.
Bitmap RockFrom(int surface) {
  Bitmap picture = Patterned(400, kH, 7);
  for (int y = 0; y < surface; ++y) std::fill_n(picture.Row(y), 400, kBackground);
  return picture;
}

Bitmap WithLines(Bitmap picture, Point left_end, Point right_end, int d) {
  Canvas canvas = SectionCanvas(std::move(picture));
  const int h = canvas.Picture().Height();
  canvas.Polyline({149 - d, h + 1}, left_end);
  canvas.Polyline({221 + d, h + 1}, right_end);
  return canvas.Picture();
}

void ExpectLine(const FaultLine& line, Point from, Point to) {
  EXPECT_EQ(line.from.x, from.x);
  EXPECT_EQ(line.from.y, from.y);
  EXPECT_EQ(line.to.x, to.x);
  EXPECT_EQ(line.to.y, to.y);
}

TEST(FaultGeometry, TruncatedTangentGivesTheExactFloorsUpTo400) {
  const long double tan30 = Tan30();
  for (int n = 0; n <= 400; ++n) {
    EXPECT_EQ(FaultOffset(tan30, n), FloorDivSqrt3(n)) << n;
  }
}

// The distension takes the columns of a wedge that drop onto a row from the fault offsets: a
// column m columns outside a foot belongs to the central block on the rows more than
// Trunc(m / tan30) above the bottom row, that is when m is at most the offset of the row.
TEST(FaultGeometry, AWedgeColumnIsCentralOnTheRowsWhereTheOffsetReachesIt) {
  const long double tan30 = Tan30();
  for (int n = 0; n <= 400; ++n) {
    for (int m = 1; m <= 250; ++m) {
      ASSERT_EQ(FloorMulSqrt3(m) < n, m <= FaultOffset(tan30, n)) << n << " " << m;
    }
  }
}

// The three throws on a section of rock from row 47 down, the highest surface a sedimentation
// leaves: heave d, and the searches reaching the picture's edges before any background.
struct Throw {
  int a;
  int d;
  Point left_end;
  Point right_end;
};
constexpr Throw kThrows[] = {
    {15, 8, {0, 124}, {400, 72}},
    {30, 17, {0, 140}, {400, 88}},
    {45, 25, {0, 154}, {400, 102}},
};

TEST(Cassure, MovesTheBlocksApartDropsTheCentreAndDrawsBothFaults) {
  for (const Throw& t : kThrows) {
    SCOPED_TRACE(t.a);
    const Bitmap before = RockFrom(47);
    Canvas observe = SectionCanvas(before);
    const FaultLines lines = Cassure(observe, t.a);
    ExpectLine(lines.left, {149 - t.d, 370}, t.left_end);
    ExpectLine(lines.right, {221 + t.d, 370}, t.right_end);
    EXPECT_EQ(observe.Picture(),
              WithLines(BlocksMoved(before, t.a, t.d), t.left_end, t.right_end, t.d));
  }
}

TEST(Cassure, GivesTheCentreOfASectionFromRow250ItsSurfaceOnRow280) {
  const Bitmap before = RockFrom(250);
  Canvas observe = SectionCanvas(before);
  const FaultLines lines = Cassure(observe, 30);
  const Bitmap& after = observe.Picture();

  // The bottom row: left block in columns 0 to 132, central block 133 to 237, right block
  // 238 to 399 (the left line crosses the row in the left block).
  for (int x = 0; x < 400; ++x) {
    Colour expected = before.Pixel(x, 338);
    if (x <= 132) expected = before.Pixel(x + 17, 368);
    if (x >= 238) expected = before.Pixel(x - 17, 368);
    if (after.Pixel(x, 368) != kBlack) {
      EXPECT_EQ(after.Pixel(x, 368), expected) << x;
    }
  }

  for (int x = 0; x <= 64; ++x) EXPECT_EQ(TopRockRow(after, x), 250) << x;
  EXPECT_EQ(TopRockRow(after, 65), 251);
  for (int x = 66; x <= 81; ++x) {
    EXPECT_GE(TopRockRow(after, x), TopRockRow(after, x - 1)) << x;
  }
  EXPECT_EQ(TopRockRow(after, 81), 279);
  for (int x = 82; x <= 288; ++x) EXPECT_EQ(TopRockRow(after, x), 280) << x;
  EXPECT_EQ(TopRockRow(after, 289), 279);
  for (int x = 290; x <= 305; ++x) {
    EXPECT_LE(TopRockRow(after, x), TopRockRow(after, x - 1)) << x;
  }
  EXPECT_EQ(TopRockRow(after, 305), 251);
  for (int x = 306; x < 400; ++x) EXPECT_EQ(TopRockRow(after, x), 250) << x;

  for (int x = 0; x < 400; ++x) {
    for (int y = TopRockRow(after, x); y < kH; ++y) {
      ASSERT_NE(after.Pixel(x, y), kBackground) << x << "," << y;
    }
  }

  ExpectLine(lines.left, {132, 370}, {63, 249});
  ExpectLine(lines.right, {238, 370}, {307, 249});
}

TEST(Cassure, KeepsTheGapsOfRowAMinus1OpenAndTheRowsAboveItUnchanged) {
  // Wide enough for the gap of the right fault on row a - 1 to lie in the picture.
  constexpr int kW = 440;
  for (const Throw& t : kThrows) {
    SCOPED_TRACE(t.a);
    const Bitmap before = Patterned(kW, kH, 3);
    Canvas observe = SectionCanvas(before);
    Cassure(observe, t.a);
    const Bitmap& after = observe.Picture();

    const int xr = 220 + FloorDivSqrt3(kH - t.a);
    for (int x = xr + 1; x <= xr + t.d; ++x) {
      EXPECT_EQ(after.Pixel(x, t.a - 1), kBackground) << x;
    }
    // The right fault line leaves the picture through the rows above a - 1. Apart from its
    // pixels, nothing above row a - 1 changes and everything else is where the blocks went
    // (on the right, columns beyond 221 + k keep the gaps of the rows below too).
    const Bitmap moved = BlocksMoved(before, t.a, t.d);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (after.Pixel(x, y) == kBlack) continue;
        if (y < t.a - 1) {
          ASSERT_EQ(after.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
        }
        ASSERT_EQ(after.Pixel(x, y), moved.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(Cassure, EndsASearchAtTwoBackgroundPixelsSideBySideOnItsPath) {
  constexpr int kA = 30;
  constexpr int kD = 17;
  constexpr int kY = 300;
  // Where each search passes row kY once the blocks have moved, and the columns of the
  // picture before the event that land there.
  const int left_x = 149 - kD - FloorDivSqrt3(kH - kY);
  const int right_x = 221 + kD + FloorDivSqrt3(kH - kY);
  struct Case {
    const char* name;
    std::vector<int> pocket;  // columns after the move, on row kY
    bool moved_left;          // the pocket lies in the left block
    Point left_end;
    Point right_end;
  };
  const Case cases[] = {
      {"left pair", {left_x, left_x - 1}, true, {left_x, kY}, {400, 88}},
      {"left face only", {left_x}, true, {0, 140}, {400, 88}},
      {"left inner only", {left_x - 1}, true, {0, 140}, {400, 88}},
      {"right pair", {right_x, right_x + 1}, false, {0, 140}, {right_x, kY}},
      {"right face only", {right_x}, false, {0, 140}, {400, 88}},
      {"right inner only", {right_x + 1}, false, {0, 140}, {400, 88}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap before = RockFrom(47);
    for (int x : c.pocket) before.SetPixel(c.moved_left ? x + kD : x - kD, kY, kBackground);
    Canvas observe = SectionCanvas(before);
    const FaultLines lines = Cassure(observe, kA);
    ExpectLine(lines.left, {132, 370}, c.left_end);
    ExpectLine(lines.right, {238, 370}, c.right_end);
  }
}

TEST(Cassure, CutsASecondTimeAlongTheSameColumnsCarryingTheFirstLines) {
  for (const Throw& second : kThrows) {
    SCOPED_TRACE(second.a);
    Canvas observe = SectionCanvas(Patterned(400, kH, 5));
    Cassure(observe, 30);
    const Bitmap once = observe.Picture();
    const FaultLines lines = Cassure(observe, second.a);
    ExpectLine(lines.left, {149 - second.d, 370}, second.left_end);
    ExpectLine(lines.right, {221 + second.d, 370}, second.right_end);
    EXPECT_EQ(observe.Picture(), WithLines(BlocksMoved(once, second.a, second.d), second.left_end,
                                           second.right_end, second.d));
  }
}

TEST(Cassure, MovesEveryPixelAsThePixelByPixelDefinitionAtEveryWidth) {
  // 300 columns cut the right wedge, 1600 hold it whole; a lower picture ends the wedges nearer
  // the middle.
  const int kWidths[] = {300, 401, 1600};
  const int kHeights[] = {kH, 200};
  unsigned seed = 20;
  for (int w : kWidths) {
    for (int h : kHeights) {
      for (const Throw& t : kThrows) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " throw " + std::to_string(t.a));
        const Bitmap before = Patterned(w, h, ++seed);
        Canvas observe = SectionCanvas(before);
        const FaultLines lines = Cassure(observe, t.a);
        ASSERT_EQ(observe.Picture(),
                  WithLines(BlocksMoved(before, t.a, t.d), lines.left.to, lines.right.to, t.d));
      }
    }
  }
}

// The literal version is what the replay fuzz target holds every distension to, on textures of
// any width: narrower than the central block, cut through a wedge. Pictures at least twice the
// throw high: on lower ones the middle of the central block (150 - d to 219 + d) reaches beyond
// the columns the wedges leave it (149 - k to 221 + k), and the operation drops it whole.
TEST(Cassure, EqualsTheLiteralVersionAtEveryWidth) {
  unsigned seed = 40;
  // Heights of less than twice the throw leave the central block no wedge.
  for (int w : {1, 2, 30, 131, 149, 150, 151, 221, 223, 300}) {
    for (int h : {kH, 200, 90, 50, 25}) {
      for (int a : {15, 30, 45}) {
        for (int surface : {0, 47, h - 3}) {
          SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " throw " + std::to_string(a) +
                       " surface " + std::to_string(surface));
          Bitmap before = Patterned(w, h, ++seed);
          for (int y = 0; y < std::min(surface, h); ++y) std::fill_n(before.Row(y), w, kBackground);
          Canvas fast = SectionCanvas(before);
          Canvas literal = SectionCanvas(before);
          Cassure(fast, a);
          testing::LiteralCassure(literal, a);
          ASSERT_EQ(fast.Picture(), literal.Picture());
        }
      }
    }
  }
}

// The distension's own check against the distension: where it tells, the distension changes the
// picture, and it tells where it is meant to.
TEST(CassureChanges, TellsThatTheDistensionChangesAPictureWhoseMiddleHasRockBelowTheThrow) {
  // `w` x `h`: water above row `surface`, rock from there down, but for water in columns
  // `water_from` to `water_to` - 1.
  auto rock = [](int w, int h, int surface, int water_from = 0, int water_to = 0) {
    Bitmap picture = Patterned(w, h, 13);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (y < surface || (x >= water_from && x < water_to)) picture.SetPixel(x, y, kBackground);
      }
    }
    return picture;
  };
  struct Case {
    const char* name;
    Bitmap picture;
    int throw_rows;
    std::optional<bool> told;
  };
  const Case kCases[] = {
      {"rock from row 100", rock(400, kH, 100), 30, true},
      {"rock from the throw's row", rock(400, kH, 45), 45, true},
      {"rock from the row above it", rock(400, kH, 44), 45, std::nullopt},
      {"rock on the last row only", rock(400, kH, kH - 1), 15, true},
      {"water only", rock(400, kH, kH), 15, std::nullopt},
      {"water over the middle", rock(400, kH, 100, 150, 220), 30, std::nullopt},
      {"water over the middle but its last column", rock(400, kH, 100, 150, 219), 30, true},
      {"ten columns of the middle", rock(160, kH, 100), 30, true},
      {"no column of the middle", rock(150, kH, 100), 30, std::nullopt},
      {"lower than twice the throw", rock(400, 50, 40), 30, true},
      {"lower than the throw", rock(400, 20, 10), 30, std::nullopt},
      {"no throw", rock(400, kH, 100), 0, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<bool> told = CassureChanges(c.picture, c.throw_rows);
    EXPECT_EQ(told, c.told);
    Canvas broken = SectionCanvas(c.picture);
    Cassure(broken, c.throw_rows);
    if (told) {
      EXPECT_EQ(*told, broken.Picture() != c.picture);
    }
  }
}

TEST(Cassure, StaysInsideNarrowAndSmallPictures) {
  struct Size {
    int w;
    int h;
  };
  // 0 x 0 is the picture of a reset that found no Couche1.bmp.
  constexpr Size kSizes[] = {{100, kH}, {3, kH}, {0, 0}, {1, 1}, {400, 20}};
  for (const Size& size : kSizes) {
    for (const Throw& t : kThrows) {
      SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " throw " +
                   std::to_string(t.a));
      const Bitmap before = Patterned(size.w, size.h, 9);
      Canvas observe = SectionCanvas(before);
      const FaultLines lines = Cassure(observe, t.a);
      const Bitmap& after = observe.Picture();
      ASSERT_EQ(after.Width(), size.w);
      ASSERT_EQ(after.Height(), size.h);
      EXPECT_EQ(lines.left.from.x, 149 - t.d);
      EXPECT_EQ(lines.left.from.y, size.h + 1);
      // Too narrow for the right block: its search ends on its first row, below the picture.
      if (size.w < 221 + t.d) ExpectLine(lines.right, {221 + t.d, size.h + 1}, {221 + t.d, size.h});
      // Lower than the throw: no row moves, only the lines are drawn.
      if (size.h < t.a) {
        for (int y = 0; y < size.h; ++y) {
          for (int x = 0; x < size.w; ++x) {
            if (after.Pixel(x, y) != kBlack) {
              ASSERT_EQ(after.Pixel(x, y), before.Pixel(x, y));
            }
          }
        }
      }
    }
  }
}

using DistensionCommand = testing::SectionCommandTest;

TEST_F(DistensionCommand, TakesItsThrowFromTheModeAndTheDialog) {
  struct Case {
    bool dialogue;
    int choice;
    int throw_rows;
    std::string label;
  };
  const std::string distension = kDistension;
  const Case cases[] = {
      {false, 0, 30, distension}, {true, 0, 15, distension + " faible"},
      {true, 1, 30, distension},  {true, 2, 45, distension + " forte"},
      {true, 3, 30, distension},  {true, -1, 30, distension},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialogue) + " " + std::to_string(c.choice));
    section.Debut(outside);
    outside.calls.clear();
    outside.dialogue_mode = c.dialogue;
    outside.amplitude_choice = c.choice;
    section.AmplitudeCassure = 45;  // left by an earlier command
    const Bitmap before = section.Observe.Picture();

    CasseClick(section, outside);

    Calls expected_calls = {"BusyCursor", "StopSound", "PlayWave Casse.Wav", "NormalCursor"};
    if (c.dialogue) expected_calls.insert(expected_calls.begin(), "DemandeAmplitude");
    EXPECT_EQ(outside.calls, expected_calls);
    EXPECT_EQ(section.AmplitudeCassure, c.throw_rows);
    EXPECT_EQ(section.history, (std::vector<std::string>{kSedimentation, c.label}));
    EXPECT_TRUE(section.annuler_enabled);
    EXPECT_EQ(ReadBmpFile(FindFile(dir.Path(), kSnapshotName)), before);
    Canvas expected = SectionCanvas(before);
    Cassure(expected, c.throw_rows);
    EXPECT_EQ(section.Observe.Picture(), expected.Picture());
  }
}

TEST_F(DistensionCommand, IsUndoneFromItsSnapshot) {
  const Bitmap before = section.Observe.Picture();
  CasseClick(section, outside);
  ASSERT_NE(section.Observe.Picture(), before);
  AnnulerClick(section, outside);
  EXPECT_EQ(section.Observe.Picture(), before);
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
}

TEST_F(DistensionCommand, StopsAtAFailedSnapshotWithTheNormalCursorBack) {
  Section elsewhere{dir.Path() / "absent"};
  elsewhere.Observe = section.Observe;
  elsewhere.history = section.history;
  const Bitmap before = elsewhere.Observe.Picture();

  EXPECT_THROW(CasseClick(elsewhere, outside), Error);

  EXPECT_EQ(outside.calls,
            (Calls{"BusyCursor", "StopSound", "PlayWave Casse.Wav", "NormalCursor"}));
  EXPECT_EQ(elsewhere.Observe.Picture(), before);
  EXPECT_EQ(elsewhere.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(elsewhere.annuler_enabled);
}

}  // namespace
}  // namespace terravel::distension_test
