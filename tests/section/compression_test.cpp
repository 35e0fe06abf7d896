// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/compression.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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

namespace terravel::compression_test {
namespace {

using testing::FoldedColumnByColumn;
using testing::Patterned;
using testing::RecordingOutside;
using testing::TempFolder;
using testing::TopRockRow;
using testing::WriteTextures;

// Checks the fold that moves each column of a section down by its own share of a sine wave, from
// the shift of one column up to the user's command. ColumnShift is pinned by numbers, and the
// later tests then use it to predict where rock ends up. Plissage is held to a column by column
// reference at each lane count and way of walking rows, and PlissageChanges to what Plissage
// really does. The PlissaClick tests run on a section built from texture files in a temporary
// folder, with a recorder standing for the outside world, so the order of calls can be compared.
TEST(ColumnShift, FollowsThreeSinePeriodsAcrossFourHundredColumns) {
  // The values follow amplitude / 2 x (1 + sin(6 pi x / 400)), rounded: column 10 gives 15 x 1.454
  // = 21.8, so 22, and column 100, where the sine is -1, gives 0.
  const std::pair<int, int> kShifts[] = {{0, 15},  {10, 22},  {17, 26}, {33, 30},  {50, 26},
                                         {67, 15}, {83, 5},   {100, 0}, {133, 15}, {167, 30},
                                         {233, 0}, {300, 30}, {367, 0}, {399, 14}};
  for (const auto& [x, shift] : kShifts) {
    EXPECT_EQ(ColumnShift(x, 400, 30), shift) << "x = " << x;
  }
}

TEST(ColumnShift, FirstColumnTakesHalfTheAmplitudeRoundedToEven) {
  // The sine is 0 at column 0, which leaves exact halves: 7.5 goes up to 8 and 22.5 down to 22.
  // Rounding halves up would give 23 for the last, and truncating would give 7 for the first.
  const std::pair<int, int> kShifts[] = {{15, 8}, {30, 15}, {45, 22}};
  for (const auto& [amplitude, shift] : kShifts) {
    EXPECT_EQ(ColumnShift(0, 400, amplitude), shift) << "amplitude " << amplitude;
  }
}

TEST(Plissage, EqualsTheColumnByColumnMoveOverASweepOfSizes) {
  // Widths around the groups of 4, 8 and 16 columns that move together, and the narrow
  // pictures whose shifts change too fast for a group.
  const int kWidths[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 400, 401, 1600};
  // The top `amplitude` rows and the last row stay, so 31 rows at amplitude 30 leave nothing to
  // move, and 369 rows at 367 leave row 367 alone.
  const int kHeights[] = {0, 1, 2, 3, 31, 59, 60, 61, 369};
  // Also amplitudes that are negative, zero, or greater than every height.
  const int kAmplitudes[] = {-15, 0, 1, 15, 30, 45, 367, 400};
  unsigned seed = 1;
  for (int w : kWidths) {
    for (int h : kHeights) {
      for (int amplitude : kAmplitudes) {
        const Bitmap before = Patterned(w, h, ++seed);
        // The reference is computed once from the untouched picture; each run below folds its own
        // canvas made from that same picture.
        const Bitmap expected = FoldedColumnByColumn(before, amplitude);
        // Every number of columns at once that this processor runs, in both ways of walking
        // the rows.
        for (int lanes = 4; lanes <= PixelLanesHere(); lanes *= 2) {
          for (const GroupRows rows : {GroupRows::kWindow, GroupRows::kLoads}) {
            Canvas canvas(before);
            Plissage(canvas, amplitude, lanes, rows);
            ASSERT_EQ(canvas.Picture(), expected)
                << w << " x " << h << ", amplitude " << amplitude << ", " << lanes << " lanes, "
                << (rows == GroupRows::kWindow ? "window" : "loads");
          }
        }
        // The call without lanes and rows, as the command's users get it by default, must agree as
        // well.
        Canvas canvas(before);
        Plissage(canvas, amplitude);
        ASSERT_EQ(canvas.Picture(), expected) << w << " x " << h << ", amplitude " << amplitude;
      }
    }
  }
}

TEST(Plissage, EqualsTheColumnByColumnMoveAtEveryWidthUpToEightyAndAround401) {
  // The windows of four columns are placed along the runs of one shift and may overlap: every
  // width puts the runs, the columns that do not move and the right edge somewhere else.
  std::vector<int> widths;
  for (int w = 4; w <= 80; ++w) widths.push_back(w);
  for (int w = 395; w <= 407; ++w) widths.push_back(w);
  unsigned seed = 100;
  for (int w : widths) {
    for (int amplitude : {15, 30, 45, 60}) {
      // The height follows the amplitude: 39 rows at 15, 129 at 60, so rows remain below twice the
      // amplitude in every case.
      const Bitmap before = Patterned(w, 2 * amplitude + 9, ++seed);
      const Bitmap expected = FoldedColumnByColumn(before, amplitude);
      for (int lanes = 4; lanes <= PixelLanesHere(); lanes *= 2) {
        Canvas canvas(before);
        Plissage(canvas, amplitude, lanes, GroupRowsHere());
        ASSERT_EQ(canvas.Picture(), expected)
            << w << " columns, amplitude " << amplitude << ", " << lanes << " lanes";
      }
    }
  }
}

TEST(Plissage, LeavesTheTopRowsAndTheLastRowAlone) {
  for (int amplitude : {15, 30, 45}) {
    const Bitmap before = Patterned(400, 369, 7);
    Canvas canvas(before);
    Plissage(canvas, amplitude);
    // The first and last of the rows above the amplitude, then the bottom row of 369.
    for (int y : {0, amplitude - 1, 368}) {
      for (int x = 0; x < 400; ++x) {
        ASSERT_EQ(canvas.Pixels(x, y), before.Pixel(x, y))
            << "amplitude " << amplitude << ", (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(Plissage, BendsAHorizontalBoundaryAlongTheShiftsAndAgainOnASecondFold) {
  const int kBoundary = 100;
  for (int amplitude : {15, 30, 45}) {
    Canvas canvas(Patterned(400, 369, 3));
    canvas.brush_colour = kBackground;
    canvas.FillRect({0, 0, 400, kBoundary});
    // The second fold works on the result of the first. A column's shift depends on its place and
    // not on its content, so the shifts add up: at amplitude 30, column 33 goes from row 100 to
    // 130, then 160.
    for (int folds = 1; folds <= 2; ++folds) {
      Plissage(canvas, amplitude);
      for (int x = 0; x < 400; ++x) {
        ASSERT_EQ(TopRockRow(canvas.Picture(), x),
                  kBoundary + folds * ColumnShift(x, 400, amplitude))
            << "amplitude " << amplitude << ", fold " << folds << ", column " << x;
      }
    }
  }
}

// Water above row `surface` and traceable rock from there down, in the columns `rock` lets have
// it.
Bitmap RockFrom(
    int surface, bool (*rock)(int x) = [](int) { return true; }) {
  Bitmap picture = Patterned(400, 369, 11);
  for (int x = 0; x < 400; ++x) {
    for (int y = 0; y < 369; ++y) {
      // A surface of 369 turns the whole picture to water, as the "water only" case needs.
      if (y < surface || !rock(x)) picture.SetPixel(x, y, kBackground);
    }
  }
  return picture;
}

// The fold's own check against the fold: where it tells, the fold changes the picture, and it
// tells where it is meant to.
TEST(PlissageChanges, TellsThatTheFoldChangesAPictureWhoseMovingRockStartsBelowTheAmplitude) {
  // Column 100 of 400 lies in a trough of the wave: it does not move.
  ASSERT_EQ(ColumnShift(100, 400, 30), 0);
  struct Case {
    const char* name;
    Bitmap picture;
    int amplitude;
    // Empty means that the check cannot tell, not that the fold leaves the picture as it is.
    std::optional<bool> told;
  };
  const Case kCases[] = {
      {"rock from row 100", RockFrom(100), 30, true},
      {"rock from the amplitude's row", RockFrom(30), 30, true},
      {"rock from the row above it", RockFrom(29), 30, std::nullopt},
      {"rock from the last row but one", RockFrom(367), 45, true},
      {"rock on the last row only", RockFrom(368), 45, std::nullopt},
      {"water only", RockFrom(369), 15, std::nullopt},
      {"rock in a column that does not move only", RockFrom(100, [](int x) { return x == 100; }),
       30, std::nullopt},
      {"rock from row 100 in a column that moves only", RockFrom(100, [](int x) { return x == 0; }),
       30, true},
      {"no amplitude", RockFrom(100), 0, std::nullopt},
      {"a negative amplitude", RockFrom(100), -15, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<bool> told = PlissageChanges(c.picture, c.amplitude);
    EXPECT_EQ(told, c.told);
    Canvas folded(c.picture);
    Plissage(folded, c.amplitude);
    // An empty answer promises nothing, so only a given one is compared with the fold.
    if (told) {
      EXPECT_EQ(*told, folded.Picture() != c.picture);
    }
  }
}

class PlissaClickTest : public ::testing::Test {
 protected:
  // Textures 400 wide with an 80-row base layer: the surface lies on row 289.
  static constexpr int kSurface = 369 - 80;

  void SetUp() override {
    // The textures must be on disk before Debut builds the section from them; the calls Debut
    // records are then dropped, so that a test sees only those of its own command.
    WriteTextures(folder_.Path(), 400, 80);
    section_.Debut(outside_);
    outside_.calls.clear();
  }

  // Declared before section_, whose initialiser reads its path; members are destroyed in reverse
  // order, so the folder also outlives the section.
  TempFolder folder_;
  Section section_{folder_.Path()};
  RecordingOutside outside_;
};

TEST_F(PlissaClickTest, TakesItsAmplitudeAndLabelFromTheModeAndTheChoice) {
  struct Case {
    const char* name;
    bool dialogue;
    int choice;
    int amplitude;
    std::string label;
    int first_column_shift;
  };
  // Choices 0, 1 and 2 give 15, 30 and 45, and a choice outside them falls back to 30. The first
  // row sets choice 2 without the dialog, so an amplitude of 45 there would show that the choice
  // was read.
  const Case kCases[] = {
      {"standard, dialog selection ignored", false, 2, 30, kCompression, 15},
      {"faible", true, 0, 15, std::string(kCompression) + kSuffixFaible, 8},
      {"moyenne", true, 1, 30, kCompression, 15},
      {"forte", true, 2, 45, std::string(kCompression) + kSuffixForte, 22},
      {"unknown choice", true, 3, 30, kCompression, 15},
      {"no selection", true, -1, 30, kCompression, 15},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new start for each case puts the history back to sedimentation alone, and keeps one case's
    // fold out of the next one's picture.
    section_.Debut(outside_);
    outside_.calls.clear();
    outside_.dialogue_mode = c.dialogue;
    outside_.amplitude_choice = c.choice;
    const Bitmap before = section_.Observe.Picture();

    PlissaClick(section_, outside_);

    std::vector<std::string> expected_calls = {"BusyCursor", "StopSound", "PlayWave Plisse.Wav",
                                               "NormalCursor"};
    // The dialog comes before the busy cursor and the sound.
    if (c.dialogue) expected_calls.insert(expected_calls.begin(), "DemandeAmplitude");
    EXPECT_EQ(outside_.calls, expected_calls);
    EXPECT_EQ(section_.AmplitudePlissage, c.amplitude);
    EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, c.label}));
    // The snapshot holds the picture before the fold.
    EXPECT_TRUE(section_.annuler_enabled);
    EXPECT_EQ(ReadBmpFile(folder_.Path() / kSnapshotName), before);
    // Column 0 moves by half the amplitude; column 100, at a trough, stays.
    EXPECT_EQ(TopRockRow(section_.Observe.Picture(), 0), kSurface + c.first_column_shift);
    EXPECT_EQ(TopRockRow(section_.Observe.Picture(), 100), kSurface);
  }
}

TEST_F(PlissaClickTest, StandardModeAfterADialogueChoiceUsesTheMediumAmplitude) {
  outside_.dialogue_mode = true;
  outside_.amplitude_choice = 2;
  PlissaClick(section_, outside_);
  outside_.dialogue_mode = false;
  // The first command leaves 45 in AmplitudePlissage, so the second has to set 30 again rather
  // than keep what it finds.
  outside_.calls.clear();

  PlissaClick(section_, outside_);

  EXPECT_EQ(outside_.calls, (std::vector<std::string>{"BusyCursor", "StopSound",
                                                      "PlayWave Plisse.Wav", "NormalCursor"}));
  EXPECT_EQ(section_.AmplitudePlissage, 30);
  EXPECT_EQ(section_.history.back(), kCompression);
}

TEST_F(PlissaClickTest, UndoGivesBackThePictureBeforeTheFold) {
  const Bitmap before = section_.Observe.Picture();
  PlissaClick(section_, outside_);
  // Without a visible fold, the comparison after the undo would pass even if the undo did nothing.
  ASSERT_NE(section_.Observe.Picture(), before);

  AnnulerClick(section_, outside_);

  EXPECT_EQ(section_.Observe.Picture(), before);
  EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
}

TEST_F(PlissaClickTest, FailedSnapshotStopsBeforeTheFoldAndGivesTheCursorBack) {
  // A directory under the snapshot's name keeps the file from being written, which makes the
  // command throw.
  std::filesystem::create_directory(folder_.Path() / kSnapshotName);
  const Bitmap before = section_.Observe.Picture();

  EXPECT_THROW(PlissaClick(section_, outside_), Error);

  // The sound has already played when the snapshot fails, and the normal cursor must come back on
  // the way out of the exception too.
  EXPECT_EQ(outside_.calls, (std::vector<std::string>{"BusyCursor", "StopSound",
                                                      "PlayWave Plisse.Wav", "NormalCursor"}));
  // Picture, history and undo flag may change only once the snapshot is written; otherwise the
  // user would have a fold with no picture to go back to.
  EXPECT_EQ(section_.Observe.Picture(), before);
  EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(section_.annuler_enabled);
}

}  // namespace
}  // namespace terravel::compression_test
