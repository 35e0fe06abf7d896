// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/reverse_fault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "section/labels.h"
#include "section/sedimentation.h"
#include "tests/support/event_commands.h"
#include "tests/support/fixtures.h"
#include "tests/support/literal.h"
#include "tests/support/recording_outside.h"

namespace terravel::reverse_fault_test {
namespace {

using testing::FloorDivSqrt3;
using testing::Patterned;
using testing::RecordingOutside;
using testing::SectionCanvas;
using testing::TempFolder;
using testing::TopRockRow;
using Calls = std::vector<std::string>;

constexpr int kH = 369;

// `w` columns: background above row `surface`, rock of random colours from there down.
Bitmap RockFrom(int surface, int w = 400, int h = kH, unsigned seed = 3) {
  Bitmap picture = Patterned(w, h, seed);
  for (int y = 0; y < std::min(surface, h); ++y) std::fill_n(picture.Row(y), w, kBackground);
  return picture;
}

TEST(DipOffset, IsTheFloorOfNOverRootThreeAndTheNormalFaultsOffset) {
  const long double tan30 = Tan30();
  for (int n = 0; n <= 2000; ++n) {
    ASSERT_EQ(DipOffset(n), FloorDivSqrt3(n)) << n;
    if (n <= 400) {
      ASSERT_EQ(DipOffset(n), FaultOffset(tan30, n)) << n;
    }
  }
}

TEST(FailleInverse, RaisesTheUpperBlockAlongThePlaneAndDrawsTheFaultToTheLowerSurface) {
  // The plane's foot is column (400 - 212) / 2 = 94; it climbs 69 columns over the 120 rows up
  // to the surface, row 249 being its first water row: the line ends at (163, 249).
  struct Case {
    int a;
    int d;
  };
  for (const Case c : {Case{15, 8}, Case{30, 17}, Case{45, 25}}) {
    SCOPED_TRACE(c.a);
    Canvas canvas = SectionCanvas(RockFrom(250));
    const Bitmap before = canvas.Picture();

    const FaultLine line = FailleInverse(canvas, c.a);

    EXPECT_EQ(line.from.x, 94);
    EXPECT_EQ(line.from.y, kH + 1);
    EXPECT_EQ(line.to.x, 163);
    EXPECT_EQ(line.to.y, 249);
    const Bitmap& after = canvas.Picture();
    // Far from the plane the left block stands a rows higher, d columns to the right, and the
    // right block has not moved.
    EXPECT_EQ(TopRockRow(after, 50), 250 - c.a);
    EXPECT_EQ(after.Pixel(50, 300 - c.a), before.Pixel(50 - c.d, 300));
    EXPECT_EQ(after.Pixel(3, 300 - c.a), before.Pixel(0, 300));
    EXPECT_EQ(TopRockRow(after, 390), 250);
    for (int y = 0; y < kH; ++y) EXPECT_EQ(after.Pixel(390, y), before.Pixel(390, y));
    // The last a rows keep their pixels, but for the line.
    for (int x = 0; x < 400; ++x) {
      if (after.Pixel(x, kH - 1) != kBlack) {
        EXPECT_EQ(after.Pixel(x, kH - 1), before.Pixel(x, kH - 1));
      }
    }
    // The tip over the lower block has fallen: no water lies under rock in any column.
    for (int x = 0; x < 400; ++x) {
      for (int y = TopRockRow(after, x); y < kH; ++y) {
        ASSERT_NE(after.Pixel(x, y), kBackground) << x << ", " << y;
      }
    }
    // The line runs through the rock.
    EXPECT_EQ(after.Pixel(95, kH - 1), kBlack);
    EXPECT_EQ(after.Pixel(162, 250), kBlack);
  }
}

TEST(FailleInverse, EqualsThePixelByPixelDefinitionOverWidthsSurfacesAndThrows) {
  for (int w : {1, 30, 105, 106, 317, 400, 401}) {
    for (int h : {1, 45, kH}) {
      for (int surface : {0, 150, h}) {
        for (int a : {0, 1, 15, 30, 45}) {
          SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " surface " +
                       std::to_string(surface) + " throw " + std::to_string(a));
          Canvas fast = SectionCanvas(RockFrom(surface, w, h, static_cast<unsigned>(w + a)));
          Canvas literal = fast;
          FailleInverse(fast, a);
          testing::LiteralFailleInverse(literal, a);
          ASSERT_EQ(fast.Picture(), literal.Picture());
        }
      }
    }
  }
}

TEST(FailleInversePossible, RefusesWhereTheRaisedRockWouldComeAboveRow47) {
  struct Case {
    int surface;
    int a;
    bool possible;
  };
  const Case cases[] = {
      {77, 30, true}, {76, 30, false}, {62, 15, true}, {61, 15, false},
      {92, 45, true}, {91, 45, false}, {47, 0, true},  {46, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.surface) + " " + std::to_string(c.a));
    EXPECT_EQ(FailleInversePossible(RockFrom(c.surface), c.a), c.possible);
  }
  // A high hill under the plane, on the lower block, stays where it is: no refusal for it.
  Bitmap picture = RockFrom(200);
  for (int y = 50; y < 200; ++y) std::fill_n(picture.Row(y) + 350, 10, kBlack);
  EXPECT_TRUE(FailleInversePossible(picture, 45));
  // The same hill on the upper block would rise to row 5.
  for (int y = 50; y < 200; ++y) std::fill_n(picture.Row(y) + 10, 10, kBlack);
  EXPECT_FALSE(FailleInversePossible(picture, 45));
}

// The fault's own check against the fault: where it tells, the fault changes the picture, and it
// tells where it is meant to.
TEST(FailleInverseChanges, TellsThatTheFaultChangesAPictureWhoseRaisedRockComesOverWater) {
  // The plane's foot lies on column 94 of 400.
  ASSERT_EQ(ReverseFaultColumn(400, kH, kH - 1), 94);
  // Rock from row 150 whose lowest 20 rows are water left of the foot: its tip falls where the
  // throw's row from the bottom is one of them.
  Bitmap floating = RockFrom(150);
  for (int y = kH - 20; y < kH; ++y) std::fill_n(floating.Row(y), 94, kBackground);
  // A surface that rises by steps of 15 rows every 8 columns toward the plane: the rock raised
  // by 15 rows and moved 8 columns right comes onto the top rock row there.
  Bitmap steps = RockFrom(kH);
  for (int x = 0; x < 400; ++x) {
    for (int y = std::max(300 - 15 * (x / 8), 110); y < kH; ++y) steps.SetPixel(x, y, kBlack);
  }
  struct Case {
    const char* name;
    Bitmap picture;
    int throw_rows;
    std::optional<bool> told;
  };
  const Case kCases[] = {
      {"rock from row 150", RockFrom(150), 30, true},
      {"rock from the throw's row", RockFrom(30), 30, true},
      {"rock from the row above it", RockFrom(29), 30, std::nullopt},
      {"water only", RockFrom(kH), 15, std::nullopt},
      {"its tip falling", floating, 15, std::nullopt},
      {"water under the rock, below the throw's row", floating, 30, true},
      {"a surface rising toward the plane", steps, 15, std::nullopt},
      {"no column left of the foot", RockFrom(150, 30), 30, std::nullopt},
      {"lower than the throw", RockFrom(5, 400, 20), 30, std::nullopt},
      {"no throw", RockFrom(150), 0, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<bool> told =
        FailleInverseChanges(c.picture, TopRockRows(c.picture), c.throw_rows);
    EXPECT_EQ(told, c.told);
    Canvas faulted = SectionCanvas(c.picture);
    FailleInverse(faulted, c.throw_rows);
    if (told) {
      EXPECT_EQ(*told, faulted.Picture() != c.picture);
    }
  }
}

using ReverseFaultCommand = testing::SectionCommandTest;

TEST_F(ReverseFaultCommand, TakesItsThrowFromTheModeAndTheDialog) {
  struct Case {
    bool dialogue;
    int choice;
    int throw_rows;
    std::string label;
  };
  const std::string faille = kFailleInverse;
  const Case cases[] = {
      {false, 0, 30, faille}, {true, 0, 15, faille + " faible"},
      {true, 1, 30, faille},  {true, 2, 45, faille + " forte"},
      {true, 7, 30, faille},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialogue) + " " + std::to_string(c.choice));
    section.Debut(outside);
    outside.calls.clear();
    outside.dialogue_mode = c.dialogue;
    outside.amplitude_choice = c.choice;
    const Bitmap before = section.Observe.Picture();

    FailleInverseClick(section, outside);

    Calls expected = {"BusyCursor", "StopSound", "PlayWave Casse.Wav", "NormalCursor"};
    if (c.dialogue) expected.insert(expected.begin(), "DemandeAmplitude");
    EXPECT_EQ(outside.calls, expected);
    EXPECT_EQ(section.history, (std::vector<std::string>{kSedimentation, c.label}));
    EXPECT_TRUE(section.annuler_enabled);
    EXPECT_EQ(ReadBmpFile(FindFile(dir.Path(), kSnapshotName)), before);
    Canvas expected_picture = SectionCanvas(before);
    FailleInverse(expected_picture, c.throw_rows);
    EXPECT_EQ(section.Observe.Picture(), expected_picture.Picture());
  }
}

TEST_F(ReverseFaultCommand, RefusedLeavesPictureHistoryAndUndoAloneAndIsUndoneOtherwise) {
  section.Observe.Picture() = RockFrom(60);
  const Bitmap high = section.Observe.Picture();
  FailleInverseClick(section, outside);
  EXPECT_EQ(outside.calls, (Calls{"BusyCursor", "StopSound", "NormalCursor"}));
  EXPECT_EQ(section.Observe.Picture(), high);
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(section.annuler_enabled);

  section.Debut(outside);
  const Bitmap before = section.Observe.Picture();
  FailleInverseClick(section, outside);
  ASSERT_NE(section.Observe.Picture(), before);
  AnnulerClick(section, outside);
  EXPECT_EQ(section.Observe.Picture(), before);
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
}

}  // namespace
}  // namespace terravel::reverse_fault_test
