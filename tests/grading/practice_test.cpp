// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/practice.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/event_list.h"
#include "section/compression.h"
#include "section/labels.h"
#include "section/sedimentation.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::practice_test {
namespace {

// A section reset from textures of its own folder.
class PracticeTest : public ::testing::Test {
 protected:
  // The textures must be in the folder before `Debut` resets the section from them.
  PracticeTest() {
    testing::WriteTextures(folder_.Path());
    section_.Debut(outside_);
  }

  // Declared before `section_`, whose initializer takes this folder's path: members are built in
  // the order of declaration.
  testing::TempFolder folder_;
  Section section_{folder_.Path()};
  testing::RecordingOutside outside_;
};

TEST_F(PracticeTest, ExerciseIsTheOneTheGeneratorDrawsOnAFreshResetAndLeavesTheSectionAlone) {
  // Two events make the section differ from a fresh reset, so a draw that started from its present
  // state, or wrote to it, would show up below.
  SedimClick(section_, outside_);
  PlissaClick(section_, outside_);
  const Section before = section_;
  struct Case {
    std::uint32_t seed;
    Level level;
  };
  for (const Case c : {Case{7, Level::kEasy}, Case{7, Level::kMedium}, Case{99999, Level::kHard}}) {
    SCOPED_TRACE(c.seed);
    const Exercise exercise = DrawExerciseFrom(section_, c.seed, c.level);
    // The reference is drawn by the generator itself on a separate section with the same textures;
    // `DrawExercise` leaves the model in its `Observe`.
    Section drawn(folder_.Path());
    drawn.Debut(outside_);
    const std::vector<std::string> answer =
        DrawExercise(drawn, c.seed, c.level, DefaultEventCount(c.level));
    EXPECT_EQ(exercise.seed, c.seed);
    EXPECT_EQ(exercise.level, c.level);
    EXPECT_EQ(exercise.answer, answer);
    EXPECT_EQ(exercise.Model(), drawn.Observe.Picture());
    // The key is the answer replayed from the reset, as the grading takes it.
    EXPECT_EQ(exercise.key.lines, answer);
    // The first line is the base layer, already there after the reset, so it has no step: an
    // answer of six lines has five steps.
    EXPECT_EQ(exercise.key.steps.size(), answer.size() - 1);
  }
  // Checked after all three draws, so a change made by any one of them is caught.
  EXPECT_EQ(section_.history, before.history);
  EXPECT_EQ(section_.Observe.Picture(), before.Observe.Picture());
  EXPECT_EQ(section_.annuler_enabled, before.annuler_enabled);
}

TEST_F(PracticeTest, AttemptMeasuresTheSectionAgainstTheModelAndGradesTheHistory) {
  const Exercise exercise = DrawExerciseFrom(section_, 2026, Level::kMedium);
  // The history below copies the first three lines, the base layer and two events, which the
  // answer must be long enough to supply.
  ASSERT_GE(exercise.answer.size(), 4u);
  // The pupil has done the first two events of the answer, then one of their own.
  section_.history.assign(exercise.answer.begin(), exercise.answer.begin() + 3);
  section_.history.emplace_back(kErosion);
  // Assigning the history does not redraw anything; the replay brings the picture into line with
  // it.
  Rejouer(section_);
  const Bitmap& picture = section_.Observe.Picture();

  const Attempt attempt = CompareWithModel(section_, exercise.Model(), &exercise);
  const Comparison expected = Compare(exercise.Model(), picture);
  EXPECT_EQ(attempt.comparison.counted_pixels, expected.counted_pixels);
  EXPECT_EQ(attempt.comparison.differing_pixels, expected.differing_pixels);
  // The pupil's section in pale grey, not the model.
  EXPECT_EQ(attempt.differences, DifferencePicture(picture, exercise.Model()));
  // The optional is dereferenced from here on, so an absent chronology has to stop the test.
  ASSERT_TRUE(attempt.chronology.has_value());
  const Chronology expected_chronology =
      GradeChronology(exercise.key, Replay(section_.ResetCopy(), section_.history, false));
  EXPECT_EQ(attempt.chronology->sentences, expected_chronology.sentences);
  EXPECT_EQ(attempt.chronology->mark.hundredths, expected_chronology.mark.hundredths);
  // The two events copied from the answer are placed at least, yet the mark, in hundredths, stays
  // under 2000, which is 20 out of 20.
  EXPECT_GE(attempt.chronology->placed, 2u);
  EXPECT_LT(attempt.chronology->mark.hundredths, 2000);

  // The same with an imported model: no answer, no mark.
  EXPECT_FALSE(CompareWithModel(section_, exercise.Model(), nullptr).chronology.has_value());

  // The answer itself.
  section_.history = exercise.answer;
  // The picture still shows the previous attempt, so it goes back to the reset one before the
  // answer is replayed.
  section_.Observe = section_.ResetCopy().Observe;
  Rejouer(section_);
  const Attempt done = CompareWithModel(section_, exercise.Model(), &exercise);
  EXPECT_TRUE(done.comparison.Identical());
  EXPECT_TRUE(done.chronology->same_section);
  EXPECT_EQ(FormatMark(done.chronology->mark), "20");
  // Every event is placed; the base layer on the first line is not counted.
  EXPECT_EQ(done.chronology->placed, exercise.answer.size() - 1);
}

// A round trip: the name written for a level must be read back as that same level.
TEST(Levels, NamesAreTheWordsTheBatchToolTakes) {
  for (const Level level : {Level::kEasy, Level::kMedium, Level::kHard}) {
    EXPECT_EQ(ParseLevel(LevelName(level)), level);
  }
}

}  // namespace
}  // namespace terravel::practice_test
