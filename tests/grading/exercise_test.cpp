// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/exercise.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "assets/textures.h"
#include "files/event_list.h"
#include "grading/comparison.h"
#include "platform/bmp.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "section/labels.h"
#include "section/section.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel {

// A level by its name in the names and messages of the tests.
void PrintTo(Level level, std::ostream* out) {
  *out << LevelName(level);
}

namespace exercise_test {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingOutside;
using testing::TempFolder;

const std::string kSedim = kSedimentation;

// The program's own textures, whose sections the teacher hands out.
class DrawExerciseTest : public ::testing::Test {
 protected:
  DrawExerciseTest() {
    WriteBmpFile(Folder() / "Couche1.bmp", MakeCouche1());
    WriteBmpFile(Folder() / "Couche2.bmp", MakeCouche2());
    WriteBmpFile(Folder() / "Couche3.bmp", MakeCouche3());
    WriteBmpFile(Folder() / "Granit.bmp", MakeGranit());
    WriteBmpFile(Folder() / "Granit0.bmp", MakeGranit0());
    WriteBmpFile(Folder() / "Filon.bmp", MakeFilon());
    WriteBmpFile(Folder() / "Corneenne.bmp", MakeCorneenne());
    reset_ = Reset();
  }

  const std::filesystem::path& Folder() const { return folder_.Path(); }

  Section Reset() const {
    Section section(Folder());
    RecordingOutside outside;
    section.Debut(outside);
    return section;
  }

  Bitmap Replayed(const Lines& lines) const {
    Section section = reset_.ResetCopy();
    section.history = lines;
    Rejouer(section);
    return section.Observe.Picture();
  }

  TempFolder folder_;
  Section reset_;
};

// Seeds 1 to 30 (12 at the expert level) at one level, each rule checked on the answer alone by
// replaying lists as a pupil's are replayed.
class DrawExerciseSweepTest : public DrawExerciseTest,
                              public ::testing::WithParamInterface<Level> {};

TEST_P(DrawExerciseSweepTest, EveryExerciseIsWorthGiving) {
  // Seed 2 at the hard level once drew three small bumps of rock under deep water; seed 9 at the
  // easy level, four layers and nothing else; seed 30 at the medium level, a pluton of which a
  // pixel was left; seed 25 at the medium level, a pluton and the layer after it, which gave the
  // same picture in either order.
  const Level level = GetParam();
  // The expert level's checks cost twice the difficult one's: fewer seeds.
  const std::uint32_t seeds = level == Level::kExpert ? 12 : 30;
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Section section = Reset();
    const Lines answer = DrawExercise(section, seed, level, DefaultEventCount(level));
    const Bitmap& model = section.Observe.Picture();
    ASSERT_EQ(Replayed(answer), model);

    const auto rock = std::count_if(model.Pixels().begin(), model.Pixels().end(),
                                    [](Colour c) { return c != kBackground; });
    EXPECT_GE(3 * static_cast<std::size_t>(rock), model.Pixels().size());
    if (level == Level::kEasy) {
      EXPECT_NE(std::count(answer.begin(), answer.end(), kSedim),
                static_cast<std::ptrdiff_t>(answer.size()));
    } else if (level == Level::kExpert) {
      EXPECT_TRUE(std::any_of(answer.begin(), answer.end(), [](const std::string& label) {
        return label.starts_with(kFailleInverse) || label.starts_with(kBasculement) ||
               label.starts_with(kFilon) || label.ends_with(kSuffixAureole);
      }));
    } else {
      EXPECT_TRUE(std::any_of(answer.begin(), answer.end(), [](const std::string& label) {
        return label.starts_with(kGranite);
      }));
    }
    for (std::size_t left_out = 1; left_out < answer.size(); ++left_out) {
      Lines without = answer;
      without.erase(without.begin() + static_cast<std::ptrdiff_t>(left_out));
      const Bitmap picture = Replayed(without);
      std::size_t differing = 0;
      for (std::size_t i = 0; i < model.Pixels().size(); ++i) {
        if (picture.Pixels()[i] != model.Pixels()[i]) ++differing;
      }
      EXPECT_GE(100 * differing, model.Pixels().size())
          << "event " << left_out << " changes only " << differing << " pixels";
    }
    for (std::size_t first = 1; first < answer.size(); ++first) {
      for (std::size_t second = first + 1; second < answer.size(); ++second) {
        if (answer[first] == answer[second]) continue;
        Lines exchanged = answer;
        std::swap(exchanged[first], exchanged[second]);
        EXPECT_NE(Replayed(exchanged), model)
            << "events " << first << " and " << second << " can be exchanged";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, DrawExerciseSweepTest, ::testing::ValuesIn(kLevels),
                         [](const auto& test_info) {
                           return std::string(LevelName(test_info.param));
                         });

TEST_F(DrawExerciseTest, ExercisesAlreadyHandedOutByNumberKeepTheirAnswer) {
  // A teacher who noted a seed gets the same exercise again: a rule added to the draw changes
  // only the exercises that break it.
  struct Case {
    Level level;
    std::uint32_t seed;
    Lines answer;
  };
  const Case kCases[] = {
      {Level::kEasy, 1, {kSedim, kSedim, kDistension, kErosion, kSedim}},
      {Level::kEasy, 3, {kSedim, kErosion, kSedim, kSedim, kSedim}},
      {Level::kMedium, 1, {kSedim, kDistension, kSedim, kGranite, kCompression, kSedim, kSedim}},
      {Level::kMedium, 3, {kSedim, kSedim, kGranite, kSedim, kSedim, kSedim, kCompression}},
      {Level::kHard,
       3,
       {kSedim, kCompressionForte, kErosion, kSedim, kSedim, kGraniteCentre, kSedim, kSedim, kSedim,
        kCompressionForte}},
      {Level::kHard,
       5,
       {kSedim, kSedim, kGraniteCentre, kErosion, kSedim, kErosion, kDistensionForte, kSedim,
        kGranite, kSedim}},
      {Level::kHard,
       10,
       {kSedim, kCompressionFaible, kDistensionFaible, kCompressionForte, kSedim, kSedim,
        kCompressionFaible, kSedim, kGranite, kCompression}},
      {Level::kExpert,
       3,
       {kSedim, kBasculement, kGranite, kDistension,
        std::string(kGranite) + kSuffixCentre + kSuffixAureole, kBasculement, kFailleInverseFaible,
        kDistension, kSedim, kFailleInverse}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << LevelName(c.level) << ", seed " << c.seed);
    Section section = Reset();
    EXPECT_EQ(DrawExercise(section, c.seed, c.level, DefaultEventCount(c.level)), c.answer);
  }
}

TEST_F(DrawExerciseTest, NoHistoryOfOneOrTwoEventsIsWorthGiving) {
  // Why an exercise has at least kMinEventCount events, at the levels up to difficile (which
  // draws from every label of the five buttons' events): after one or two events the rock
  // covers a third of the picture only when they are all layers, which hold neither a pluton nor
  // another event. The expert level starts at the same count, although a layer and a raised
  // block, or a tilt and a layer, may cover a third already.
  const Lines kLabels = {
      kSedim,      kErosion,          kCompression,     kCompressionFaible, kCompressionForte,
      kDistension, kDistensionFaible, kDistensionForte, kGranite,           kGraniteCentre};
  EXPECT_EQ(kMinEventCount, 3);
  std::vector<Lines> histories;
  for (const std::string& first : kLabels) {
    histories.push_back({kSedim, first});
    for (const std::string& second : kLabels) histories.push_back({kSedim, first, second});
  }
  for (const Lines& history : histories) {
    if (std::count(history.begin(), history.end(), kSedim) ==
        static_cast<std::ptrdiff_t>(history.size())) {
      continue;
    }
    SCOPED_TRACE(Cp1252ToUtf8(history[1]) +
                 (history.size() > 2 ? ", " + Cp1252ToUtf8(history[2]) : ""));
    const Bitmap picture = Replayed(history);
    const auto rock = std::count_if(picture.Pixels().begin(), picture.Pixels().end(),
                                    [](Colour c) { return c != kBackground; });
    EXPECT_LT(3 * static_cast<std::size_t>(rock), picture.Pixels().size());
  }
}

TEST_F(DrawExerciseTest, TheUntouchedSectionScoresUnderHalfAgainstAMediumExercise) {
  // Taken over the whole picture, the water alone gave it about three quarters.
  const Bitmap base = Reset().Observe.Picture();
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Section section = Reset();
    DrawExercise(section, seed, Level::kMedium, DefaultEventCount(Level::kMedium));
    EXPECT_LT(ShareHundredths(Compare(section.Observe.Picture(), base)), 5000);
  }
}

TEST_F(DrawExerciseTest, TheSameSeedDrawsTheSameExerciseAgain) {
  for (const Level level : kLevels) {
    Section first = Reset();
    Section second = Reset();
    EXPECT_EQ(DrawExercise(first, 2, level, DefaultEventCount(level)),
              DrawExercise(second, 2, level, DefaultEventCount(level)));
    EXPECT_EQ(first.Observe.Picture(), second.Observe.Picture());
  }
}

TEST_F(DrawExerciseTest, DrawsTheCountsOfItsLevelsRangeAndRefusesOthersAtOnce) {
  struct Case {
    Level level;
    int count;
    const char* refusal;  // none for a count the level draws
    // The answer of an exercise already handed out by number; none where it is not checked. The
    // longest, where the draw meets the same histories and the same label in many places, keep
    // theirs.
    Lines answer = {};
  };
  const std::string S = kSedim;
  const std::string E = kErosion;
  const std::string C = kCompression;
  const std::string D = kDistension;
  const std::string G = kGranite;
  const std::string Cf = kCompressionFaible;
  const std::string Df = kDistensionFaible;
  const std::string Dx = kDistensionForte;
  const std::string Gc = kGraniteCentre;
  const Case kCases[] = {
      {Level::kEasy, 3, nullptr},
      {Level::kEasy, 35, nullptr, {S, E, S, C, S, S, D, S, C, S, S, D, C, S, C, S, S, S,
                                   C, S, D, S, D, D, S, S, D, S, E, D, S, D, D, C, C, E}},
      {Level::kEasy, 2, "Au niveau facile, un exercice compte de 3 à 35 événements."},
      {Level::kEasy, 36, "Au niveau facile, un exercice compte de 3 à 35 événements."},
      {Level::kMedium, 3, nullptr},
      {Level::kMedium, 24, nullptr, {S, C, S, E, S, C, S, C, S, G, E, S, S,
                                     D, E, D, C, D, G, D, D, S, S, E, S}},
      {Level::kMedium, 1, "Au niveau moyen, un exercice compte de 3 à 24 événements."},
      {Level::kMedium, 25, "Au niveau moyen, un exercice compte de 3 à 24 événements."},
      {Level::kHard, 3, nullptr},
      {Level::kHard, 20, nullptr, {S,  C,  S,  C,  S, G,  C, S, S, Df, E,
                                   Dx, Cf, Df, Gc, S, Df, C, S, E, S}},
      {Level::kHard, 0, "Au niveau difficile, un exercice compte de 3 à 20 événements."},
      {Level::kHard, 99, "Au niveau difficile, un exercice compte de 3 à 20 événements."},
      {Level::kExpert, 3, nullptr},
      {Level::kExpert,
       16,
       nullptr,
       {S, S, E, C, kBasculementFaible, kFailleInverse, S, S, S, S, kFailleInverseFaible,
        kBasculementFaible, S, std::string(kFilon) + kSuffixCentre, kFailleInverseFaible,
        kCompressionForte, kCompressionForte}},
      {Level::kExpert, 2, "Au niveau expert, un exercice compte de 3 à 16 événements."},
      {Level::kExpert, 17, "Au niveau expert, un exercice compte de 3 à 16 événements."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << LevelName(c.level) << ", " << c.count << " events");
    Section section = Reset();
    const Bitmap reset = section.Observe.Picture();
    if (c.refusal == nullptr) {
      const Lines answer = DrawExercise(section, 1, c.level, c.count);
      EXPECT_EQ(answer.size(), static_cast<std::size_t>(c.count) + 1);
      if (!c.answer.empty()) {
        EXPECT_EQ(answer, c.answer);
      }
      continue;
    }
    try {
      DrawExercise(section, 1, c.level, c.count);
      ADD_FAILURE() << "drawn";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), c.refusal);
    }
    EXPECT_EQ(section.Observe.Picture(), reset);
    EXPECT_EQ(section.history, Lines{kSedim});
  }
}

TEST(DrawExercise, RefusesWhenNoDrawIsWorthGivingAndLeavesTheResetPicture) {
  // Layers one pixel thin over a base layer of four never raise the rock to a third.
  const TempFolder folder;
  testing::WriteTextures(folder.Path(), 16, 4, 1, 4, 4);
  Section section(folder.Path());
  RecordingOutside outside;
  section.Debut(outside);
  const Bitmap reset = section.Observe.Picture();
  try {
    DrawExercise(section, 5, Level::kMedium, 3);
    ADD_FAILURE() << "drawn";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(),
                 "Aucun exercice utile n'a pu être tiré en 1000 essais avec 3 événements : "
                 "essayez un autre nombre d'événements ou une autre graine.");
  }
  EXPECT_EQ(section.Observe.Picture(), reset);
}

TEST_F(DrawExerciseTest, LeavesTheSectionWithTheAnswerAsItsHistory) {
  Section section = Reset();
  const Lines answer = DrawExercise(section, 77, Level::kHard, 5);
  EXPECT_EQ(section.history, answer);
  EXPECT_EQ(answer.size(), 6u);
}

}  // namespace
}  // namespace exercise_test
}  // namespace terravel
