// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/tilt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/simd.h"
#include "section/labels.h"
#include "section/sedimentation.h"
#include "tests/support/event_commands.h"
#include "tests/support/fixtures.h"
#include "tests/support/literal.h"
#include "tests/support/recording_outside.h"

namespace terravel::tilt_test {
namespace {

using testing::Patterned;
using testing::RecordingOutside;
using testing::SectionCanvas;
using testing::TempFolder;
using testing::TopRockRow;
using Calls = std::vector<std::string>;

constexpr int kH = 369;

Bitmap RockFrom(int surface, int w = 400, int h = kH, unsigned seed = 5) {
  Bitmap picture = Patterned(w, h, seed);
  for (int y = 0; y < std::min(surface, h); ++y) std::fill_n(picture.Row(y), w, kBackground);
  return picture;
}

TEST(TiltShift, TurnsAboutTheCentreColumnByTheAmplitudeOver200Columns) {
  struct Case {
    int x;
    int a;
    int shift;
  };
  // 400 columns: the centre is column 200; 0.5 rounds up, -0.5 to 0.
  const Case cases[] = {{200, 45, 0},  {400, 30, 30}, {0, 30, -30},  {0, 15, -15},
                        {399, 45, 45}, {210, 30, 2},  {190, 30, -1}, {205, 20, 1},
                        {195, 20, 0},  {196, 15, 0},  {0, 0, 0},     {193, 15, -1}};
  for (const Case& c : cases) EXPECT_EQ(TiltShift(c.x, 400, c.a), c.shift) << c.x << " " << c.a;
  // Neighbouring columns never differ by more than a row.
  for (int a : {15, 30, 45}) {
    for (int x = 1; x < 700; ++x)
      ASSERT_LE(std::abs(TiltShift(x, 700, a) - TiltShift(x - 1, 700, a)), 1);
  }
}

TEST(Basculement, TiltsTheLayersKeepingTheirLinesUnbrokenCutsAndFillsWithWater) {
  for (int a : {15, 30, 45}) {
    SCOPED_TRACE(a);
    Canvas canvas = SectionCanvas(RockFrom(150));
    canvas.Polyline({0, 250}, {400, 250});
    const Bitmap before = canvas.Picture();

    Basculement(canvas, a);

    const Bitmap& after = canvas.Picture();
    int last_row = -1;
    for (int x = 0; x < 400; ++x) {
      const int shift = TiltShift(x, 400, a);
      EXPECT_EQ(TopRockRow(after, x), 150 + shift);
      // The line, one pixel a column, each column's a row from its neighbour's at most.
      int line_row = -1;
      for (int y = 0; y < kH; ++y) {
        if (after.Pixel(x, y) == kBlack) line_row = y;
      }
      ASSERT_EQ(line_row, 250 + shift);
      if (x > 0) {
        ASSERT_LE(std::abs(line_row - last_row), 1);
      }
      last_row = line_row;
      // Rising columns leave water at the bottom; sinking ones lose their last rows.
      for (int y = std::max(kH + shift, 0); y < kH; ++y) ASSERT_EQ(after.Pixel(x, y), kBackground);
      EXPECT_EQ(after.Pixel(x, std::min(kH - 1, kH - 1 + shift)),
                before.Pixel(x, std::min(kH - 1, kH - 1 + shift) - shift));
    }
    // The centre column does not move.
    for (int y = 0; y < kH; ++y) ASSERT_EQ(after.Pixel(200, y), before.Pixel(200, y));
  }
}

TEST(Basculement, EqualsThePixelByPixelDefinitionOverWidthsHeightsAmplitudesLanesAndWays) {
  // 250 over 200 columns is steeper than a group of columns takes at once: pixel by pixel; 100
  // gives the loads groups that both rise and sink. Heights of 1 to 3 rows and amplitudes that
  // move columns out of a 20-row picture leave no row whose sources all lie inside.
  for (int lanes = 4; lanes <= PixelLanesHere(); lanes *= 2) {
    for (const GroupRows rows : {GroupRows::kWindow, GroupRows::kLoads}) {
      for (int w : {1, 2, 3, 17, 30, 199, 200, 401, 640}) {
        for (int h : {1, 2, 3, 20, 100, kH}) {
          for (int a : {0, 15, 30, 45, 100, 250}) {
            SCOPED_TRACE(std::to_string(lanes) + " lanes, " +
                         (rows == GroupRows::kWindow ? "window, " : "loads, ") + std::to_string(w) +
                         "x" + std::to_string(h) + " " + std::to_string(a));
            Canvas fast = SectionCanvas(RockFrom(h / 3, w, h, static_cast<unsigned>(w * h + a)));
            Canvas literal = fast;
            Basculement(fast, a, lanes, rows);
            testing::LiteralBasculement(literal, a);
            ASSERT_EQ(fast.Picture(), literal.Picture());
          }
        }
      }
    }
  }
}

// The tilt's own check against the tilt: where it tells, the tilt changes the picture, and it
// tells where it is meant to.
TEST(BasculementChanges, TellsThatTheTiltChangesAPictureWhoseMovingRockLiesAsDeepAsItMoves) {
  // Rock in column 200 alone, the centre, which does not move.
  Bitmap centre = RockFrom(kH);
  for (int y = 150; y < kH; ++y) centre.SetPixel(200, y, kBlack);
  struct Case {
    const char* name;
    Bitmap picture;
    int amplitude;
    std::optional<bool> told;
  };
  const Case kCases[] = {
      {"rock from row 150", RockFrom(150), 30, true},
      {"rock from row 1", RockFrom(1), 15, true},
      {"rock from row 0", RockFrom(0), 45, std::nullopt},
      {"rock from the last row", RockFrom(kH - 1), 45, true},
      {"water only", RockFrom(kH), 30, std::nullopt},
      {"rock in the centre column only", centre, 30, std::nullopt},
      {"one column", RockFrom(150, 1), 45, std::nullopt},
      {"no amplitude", RockFrom(150), 0, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<bool> told =
        BasculementChanges(TopRockRows(c.picture), c.picture.Height(), c.amplitude);
    EXPECT_EQ(told, c.told);
    Canvas tilted = SectionCanvas(c.picture);
    Basculement(tilted, c.amplitude);
    if (told) {
      EXPECT_EQ(*told, tilted.Picture() != c.picture);
    }
  }
}

TEST(BasculementPossible, RefusesWhereARisingColumnWouldBringRockAboveRow47) {
  struct Case {
    int surface;
    int a;
    bool possible;
  };
  // Column 0 of 400 rises by the amplitude.
  const Case cases[] = {{77, 30, true},  {76, 30, false}, {62, 15, true},
                        {61, 15, false}, {92, 45, true},  {91, 45, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.surface) + " " + std::to_string(c.a));
    EXPECT_EQ(BasculementPossible(RockFrom(c.surface), c.a), c.possible);
  }
  // A high hill on the sinking side is no reason to refuse.
  Bitmap picture = RockFrom(200);
  for (int y = 50; y < 200; ++y) std::fill_n(picture.Row(y) + 300, 10, kBlack);
  EXPECT_TRUE(BasculementPossible(picture, 45));
  for (int y = 50; y < 200; ++y) std::fill_n(picture.Row(y) + 100, 10, kBlack);
  EXPECT_FALSE(BasculementPossible(picture, 45));
}

using TiltCommand = testing::SectionCommandTest;

TEST_F(TiltCommand, TakesItsAngleFromTheModeAndTheDialog) {
  struct Case {
    bool dialogue;
    int choice;
    int amplitude;
    std::string label;
  };
  const std::string tilt = kBasculement;
  const Case cases[] = {
      {false, 2, 30, tilt}, {true, 0, 15, tilt + " faible"},
      {true, 1, 30, tilt},  {true, 2, 45, tilt + " fort"},
      {true, -1, 30, tilt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialogue) + " " + std::to_string(c.choice));
    section.Debut(outside);
    outside.calls.clear();
    outside.dialogue_mode = c.dialogue;
    outside.amplitude_choice = c.choice;
    const Bitmap before = section.Observe.Picture();

    BasculementClick(section, outside);

    Calls expected = {"BusyCursor", "StopSound", "PlayWave Plisse.Wav", "NormalCursor"};
    if (c.dialogue) expected.insert(expected.begin(), "DemandeAmplitude");
    EXPECT_EQ(outside.calls, expected);
    EXPECT_EQ(section.history, (std::vector<std::string>{kSedimentation, c.label}));
    EXPECT_EQ(ReadBmpFile(FindFile(dir.Path(), kSnapshotName)), before);
    Canvas expected_picture = SectionCanvas(before);
    Basculement(expected_picture, c.amplitude);
    EXPECT_EQ(section.Observe.Picture(), expected_picture.Picture());
  }
}

TEST_F(TiltCommand, RefusedLeavesPictureHistoryAndUndoAloneAndIsUndoneOtherwise) {
  section.Observe.Picture() = RockFrom(60);
  const Bitmap high = section.Observe.Picture();
  BasculementClick(section, outside);
  EXPECT_EQ(outside.calls, (Calls{"BusyCursor", "StopSound", "NormalCursor"}));
  EXPECT_EQ(section.Observe.Picture(), high);
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(section.annuler_enabled);

  section.Debut(outside);
  const Bitmap before = section.Observe.Picture();
  BasculementClick(section, outside);
  ASSERT_NE(section.Observe.Picture(), before);
  AnnulerClick(section, outside);
  EXPECT_EQ(section.Observe.Picture(), before);
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
}

}  // namespace
}  // namespace terravel::tilt_test
