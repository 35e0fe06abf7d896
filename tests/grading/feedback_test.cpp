// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/feedback.h"

#include "grading/grade.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/event_list.h"
#include "section/labels.h"
#include "section/section.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel {
namespace {

using Lines = std::vector<std::string>;

const std::string kSedim = kSedimentation;
const std::string kFaible = std::string(kCompression) + kSuffixFaible;
const std::string kForte = std::string(kCompression) + kSuffixForte;

// Five events whose pictures all differ; the last two, folds of two amplitudes, commute: the
// fold moves each column by an amount that adds up.
const Lines kAnswer = {kSedim, kCompression, kSedim, kErosion, kFaible, kForte};

class FeedbackTest : public ::testing::Test {
 protected:
  FeedbackTest() { testing::WriteTextures(folder_.Path()); }

  std::vector<Bitmap> Steps(const Lines& lines) const {
    Section section(folder_.Path());
    testing::RecordingOutside outside;
    section.Debut(outside);
    return StepPictures(section, lines);
  }

  StepFeedback Feedback(const Lines& pupil) const {
    const std::vector<Bitmap> answer = Steps(kAnswer);
    return FeedbackBySteps(answer, Steps(pupil), pupil);
  }

  testing::TempFolder folder_;
};

TEST_F(FeedbackTest, StepPicturesAreTheResetThenThePictureAfterEachEntry) {
  const std::vector<Bitmap> steps = Steps(kAnswer);
  ASSERT_EQ(steps.size(), kAnswer.size());
  // Each prefix of the list replayed as a whole gives the same picture as the step.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    Section section(folder_.Path());
    testing::RecordingOutside outside;
    section.Debut(outside);
    section.history.assign(kAnswer.begin(), kAnswer.begin() + static_cast<std::ptrdiff_t>(i + 1));
    Rejouer(section);
    EXPECT_EQ(steps[i], section.Observe.Picture());
  }
  // The fixture is what the cases below rely on: every event changes the section.
  std::set<std::vector<Colour>> distinct;
  for (const Bitmap& step : steps) distinct.emplace(step.Pixels().begin(), step.Pixels().end());
  EXPECT_EQ(distinct.size(), steps.size());
  // An empty list still has the reset's picture.
  EXPECT_EQ(Steps({}).size(), 1u);
}

TEST_F(FeedbackTest, FindsWhereThePupilDepartsFromTheModelByThePictures) {
  struct Case {
    const char* name;
    Lines pupil;
    std::size_t following;
    std::optional<std::size_t> departing;
    bool finished;
    const char* text;
  };
  const Case kCases[] = {
      {"the same list", kAnswer, 5, std::nullopt, true,
       "Les 5 événements suivent le modèle : la coupe est celle du modèle."},
      {"the last two events in the other order",
       {kSedim, kCompression, kSedim, kErosion, kForte, kFaible},
       5,
       std::nullopt,
       true,
       "Les 5 événements suivent le modèle : la coupe est celle du modèle."},
      {"an event left out",
       {kSedim, kCompression, kErosion, kFaible, kForte},
       1,
       2,
       false,
       "Le 1er événement suit le modèle ; le 2e (« Erosion ») s'en écarte."},
      {"an extra event at the end",
       {kSedim, kCompression, kSedim, kErosion, kFaible, kForte, kDistension},
       5,
       6,
       false,
       "Les 5 premiers événements suivent le modèle ; le 6e (« Distension ») s'en écarte."},
      {"a wrong first event",
       {kSedim, kDistension, kSedim},
       0,
       1,
       false,
       "Le 1er événement (« Distension ») s'écarte déjà du modèle."},
      {"stopped short",
       {kSedim, kCompression, kSedim},
       2,
       std::nullopt,
       false,
       "Les 2 événements suivent le modèle, mais la coupe n'est pas finie : il manque des "
       "événements."},
      // A line that changes nothing leaves the pupil on a step of the model; being no event,
      // it is not counted as one.
      {"an unknown line on the way",
       {kSedim, kCompression, "Sedimentation", kSedim},
       2,
       std::nullopt,
       false,
       "Les 2 événements suivent le modèle, mais la coupe n'est pas finie : il manque des "
       "événements."},
      {"unknown lines before the departing event",
       {kSedim, "Erosoin", kCompression, "", kErosion},
       1,
       4,
       false,
       "Le 1er événement suit le modèle ; le 2e (« Erosion ») s'en écarte."},
      {"an unknown first line, then a wrong event",
       {kSedim, "compression", kDistension},
       0,
       2,
       false,
       "Le 1er événement (« Distension ») s'écarte déjà du modèle."},
      {"unknown lines alone",
       {kSedim, "Sedimentation", "Erosoin"},
       0,
       std::nullopt,
       false,
       "La liste ne contient aucun événement : la coupe est restée celle de départ."},
      {"an empty list",
       {},
       0,
       std::nullopt,
       false,
       "La liste ne contient aucun événement : la coupe est restée celle de départ."},
      {"the base layer alone",
       {kSedim},
       0,
       std::nullopt,
       false,
       "La liste ne contient aucun événement : la coupe est restée celle de départ."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const StepFeedback feedback = Feedback(c.pupil);
    EXPECT_EQ(feedback.following, c.following);
    EXPECT_EQ(feedback.departing, c.departing);
    EXPECT_EQ(feedback.finished, c.finished);
    EXPECT_EQ(feedback.text, c.text);
  }
}

TEST_F(FeedbackTest, OtherTexturesDepartFromTheStart) {
  const std::vector<Bitmap> answer = Steps(kAnswer);
  Section section(folder_.Path());
  testing::RecordingOutside outside;
  section.Debut(outside);
  section.Observe.Picture().SetPixel(0, 368, kWhite);
  const std::vector<Bitmap> pupil = StepPictures(section, {kSedim, kCompression});
  const StepFeedback feedback = FeedbackBySteps(answer, pupil, kAnswer);
  EXPECT_EQ(feedback.departing, 0u);
  EXPECT_EQ(feedback.following, 0u);
  EXPECT_NE(feedback.text.find("textures"), std::string::npos);
}

TEST_F(FeedbackTest, AGradeHoldsTheComparisonWithTheModelFirstTheFeedbackAndTheIgnoredLines) {
  const auto replayed = [&](const Lines& lines) {
    Section section(folder_.Path());
    testing::RecordingOutside outside;
    section.Debut(outside);
    return ReplayList(section, lines);
  };
  const ReplayedList answer = replayed(kAnswer);
  const ReplayedList pupil = replayed({kSedim, kCompression, "Erosoin", kDistension});
  EXPECT_EQ(pupil.Final(), Steps(pupil.lines).back());

  const Grade grade = GradeList(answer, pupil);
  EXPECT_FALSE(grade.comparison.Identical());
  EXPECT_EQ(grade.comparison.differing_pixels,
            Compare(answer.Final(), pupil.Final()).differing_pixels);
  EXPECT_EQ(grade.differences, DifferencePicture(answer.Final(), pupil.Final()));
  EXPECT_EQ(grade.feedback.departing, 3u);
  ASSERT_EQ(grade.ignored.size(), 1u);
  EXPECT_EQ(grade.ignored[0].number, 3u);
}

TEST(IgnoredLines, ReportsFromTheSecondLineOnWhatIsNoEventShownSafely) {
  const Lines lines = {"Compression",  // never replayed, whatever it says
                       kSedim,
                       "Sedimentation",
                       "",
                       "compression",
                       "Erosion ",
                       "Granite centre",
                       std::string("a\tb\x1B[2J\x7F\x81", 9) + "\\\"\xE9",
                       kForte};
  const std::vector<IgnoredLine> ignored = IgnoredLines(lines);
  std::vector<std::string> described;
  for (const IgnoredLine& line : ignored) described.push_back(DescribeIgnoredLine(line));
  EXPECT_EQ(
      described,
      (Lines{
          R"(ligne 3 ignorée : "Sedimentation" (ce n'est pas un événement connu))",
          R"(ligne 4 ignorée : "" (ce n'est pas un événement connu))",
          R"(ligne 5 ignorée : "compression" (ce n'est pas un événement connu))",
          R"(ligne 6 ignorée : "Erosion " (ce n'est pas un événement connu))",
          R"(ligne 7 ignorée : "Granite centre" (ce n'est pas un événement connu))",
          R"(ligne 8 ignorée : "a\x09b\x1B[2J\x7F\x81\\\"é" (ce n'est pas un événement connu))",
      }));
  EXPECT_TRUE(IgnoredLines({}).empty());
}

}  // namespace
}  // namespace terravel
