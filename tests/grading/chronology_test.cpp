// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/chronology.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/textures.h"
#include "files/event_list.h"
#include "grading/exercise.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "section/labels.h"
#include "section/section.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::chronology_test {
namespace {

using Lines = std::vector<std::string>;

// The labels are turned into std::string once, so that they can fill Lines and be compared by
// value. The variants below join a label and its suffix just as a history line spells them.
const std::string kSedim = kSedimentation;
const std::string kCompFaible = std::string(kCompression) + kSuffixFaible;
const std::string kCompForte = std::string(kCompression) + kSuffixForte;
const std::string kDistForte = std::string(kDistension) + kSuffixForte;
const std::string kGraniteCentre = std::string(kGranite) + kSuffixCentre;

// The exercise of easy level, seed 1.
const Lines kEasyKey = {kSedim, kSedim, kDistension, kErosion, kSedim};
// A dyke, then the pluton with its aureole.
const Lines kDykeKey = {kSedim, kSedim, kDistension, "Filon", "Granite avec aur\351ole"};
// Seven events; the last two, folds of two amplitudes, may come in either order: the fold moves
// each column by an amount that adds up.
const Lines kLongKey = {kSedim,   kSedim, kCompForte,  kSedim,
                        kErosion, kSedim, kCompFaible, kCompression};

// Layers alone, and a key whose last line changes nothing.
const Lines kLayers = {kSedim, kSedim, kSedim, kSedim};
const Lines kIdleKey = {kSedim, kErosion, kErosion};

// The program's own textures, whose sections classes date.
class ChronologyTest : public ::testing::Test {
 protected:
  // The textures are written before Debut starts the section from that folder. The recorder is
  // local because no test here looks at the calls of the start-up. The tests then work on copies
  // of reset_ or hand it to Replay, and each expects it to be the starting section still.
  ChronologyTest() {
    WriteBmpFile(folder_.Path() / "Couche1.bmp", MakeCouche1());
    WriteBmpFile(folder_.Path() / "Couche2.bmp", MakeCouche2());
    WriteBmpFile(folder_.Path() / "Couche3.bmp", MakeCouche3());
    WriteBmpFile(folder_.Path() / "Granit.bmp", MakeGranit());
    WriteBmpFile(folder_.Path() / "Granit0.bmp", MakeGranit0());
    WriteBmpFile(folder_.Path() / "Filon.bmp", MakeFilon());
    WriteBmpFile(folder_.Path() / "Corneenne.bmp", MakeCorneenne());
    testing::RecordingOutside outside;
    reset_.Debut(outside);
  }

  // Only the key is replayed with the trial of exchanged neighbours: it is the key that tells
  // which orders count as right. The pupil's list is replayed as written.
  Chronology Grade(const Lines& key, const Lines& pupil) const {
    return GradeChronology(Replay(reset_, key, true), Replay(reset_, pupil, false));
  }

  // The section after step `step` of `lines` (1: the base layer).
  Bitmap AtStep(const Lines& lines, std::size_t step) const {
    // Works on a copy, since reset_ is shared by all the replays of a test. The picture comes from
    // PictureAfter and not from Replay, which gives the tests a second way to the same section.
    Section section = reset_;
    section.history = lines;
    return PictureAfter(section, step);
  }

  static std::vector<std::string> Texts(const Chronology& chronology) {
    std::vector<std::string> texts;
    for (const Sentence& sentence : chronology.sentences) texts.push_back(sentence.text);
    return texts;
  }

  // Must stay before reset_, which is built from its path.
  testing::TempFolder folder_;
  Section reset_{folder_.Path()};
};

TEST_F(ChronologyTest, ReplayKeepsOfEachStepWhetherItChangedTheSectionAndWhatItGave) {
  // Eight lines chosen to hold each case at once: plain layers, a label without its accent that is
  // no event, a pluton drawn twice, and two folds in a row.
  const Lines lines = {kSedim,   kSedim,   kSedim,      "Sedimentation",
                       kGranite, kGranite, kCompFaible, kCompression};
  const ReplayedList list = Replay(reset_, lines, true);
  // The first line is the base layer and has no step, so 8 lines give 7 steps. Numbers count from
  // 1 in the list: steps[0] has number 2, and steps[i] has number i + 2.
  ASSERT_EQ(list.steps.size(), lines.size() - 1);
  EXPECT_EQ(list.lines, lines);
  EXPECT_EQ(list.final_picture, AtStep(lines, lines.size()));
  for (const Step& step : list.steps) {
    SCOPED_TRACE(step.number);
    EXPECT_EQ(step.label, lines[step.number - 1]);
    EXPECT_EQ(step.event, IsEventLabel(step.label));
    // Numbers start at 1, so number - 1 is both the index of the step's own label in the list and
    // the number of the step that came before it.
    const Bitmap before = AtStep(lines, step.number - 1);
    const Bitmap after = AtStep(lines, step.number);
    EXPECT_EQ(step.changes, before != after);
    EXPECT_EQ(step.before, Fingerprint(before));
    EXPECT_EQ(step.after, Fingerprint(after));
  }
  // The unknown line and the second pluton, which redraws the first, change nothing; the two
  // folds may come in either order, the pluton and the fold may not.
  EXPECT_FALSE(list.steps[2].changes);
  EXPECT_FALSE(list.steps[4].changes);
  EXPECT_FALSE(list.steps[3].interchangeable_with_next);
  EXPECT_TRUE(list.steps[5].interchangeable_with_next);
  // Seven steps less the two that change nothing: Events() leaves out an event that had no effect
  // as well as a line that is no event.
  EXPECT_EQ(list.Events().size(), 5u);
  // Without asking, nothing is tried.
  EXPECT_FALSE(Replay(reset_, lines, false).steps[5].interchangeable_with_next);
}

TEST_F(ChronologyTest, FingerprintsTellPicturesApart) {
  const Bitmap a = testing::Patterned(40, 30, 1);
  Bitmap b = a;
  EXPECT_EQ(Fingerprint(a), Fingerprint(b));
  // One bit of the last pixel is flipped, so a fingerprint that stopped short of the end of the
  // picture would miss it.
  b.SetPixel(39, 29, b.Pixel(39, 29) ^ 1);
  EXPECT_NE(Fingerprint(a), Fingerprint(b));
  // The same pixels in another shape.
  const Bitmap c = testing::Patterned(30, 40, 1);
  // Both pictures hold 1200 pixels, one as a column and the other as a row, so the width and
  // height have to count in the fingerprint.
  EXPECT_NE(Fingerprint(testing::Patterned(1, 1200, 1)),
            Fingerprint(testing::Patterned(1200, 1, 1)));
  EXPECT_NE(Fingerprint(a), Fingerprint(c));
}

// Each row grades one pupil's list against a key and states the mark, the sentences in order and
// the step each sentence points to. A sentence about the list as a whole has no step.
TEST_F(ChronologyTest, MarksAndNamesEachKindOfError) {
  struct Case {
    const char* name;
    const Lines* key;
    Lines pupil;
    const char* mark;
    std::vector<std::string> sentences;
    std::vector<std::optional<std::size_t>> steps;  // of the sentences
  };
  // The expected marks follow from the events of the key. With 4 events each is worth 20 / 4 = 5,
  // so one error of chronology leaves 15 and two leave 10, while a wrong option costs a quarter of
  // that, 1.25, and leaves 18.75. With 7 events one error costs 2.857 and leaves 17.14. For a
  // missing event the step is the pupil's next one, or the last one when nothing follows. Step
  // numbers in sentences are those of the pupil's list, except where the sentence speaks of the
  // key.
  const Case kCases[] = {
      {"the key itself",
       &kEasyKey,
       kEasyKey,
       "20",
       {"Tous les événements sont à leur place : la coupe est celle du modèle."},
       {std::nullopt}},
      {"another option",
       &kEasyKey,
       {kSedim, kSedim, kDistForte, kErosion, kSedim},
       "18,75",
       {"Étape 3 : bonne déformation, mauvaise intensité (Distension forte au lieu de "
        "Distension)."},
       {3}},
      {"the dyke at another place",
       &kDykeKey,
       {kSedim, kSedim, kDistension, "Filon centr\351", "Granite avec aur\351ole"},
       "18,75",
       {"Étape 4 : bon événement, mauvaise option (Filon centré au lieu de Filon)."},
       {4}},
      {"the pluton without its aureole",
       &kDykeKey,
       {kSedim, kSedim, kDistension, "Filon", "Granite"},
       "18,75",
       {"Étape 5 : bon événement, mauvaise option (Granite au lieu de Granite avec auréole)."},
       {5}},
      {"two neighbours swapped",
       &kEasyKey,
       {kSedim, kSedim, kErosion, kDistension, kSedim},
       "15",
       {"Les étapes 3 et 4 sont inversées."},
       {3}},
      {"an event missing",
       &kEasyKey,
       {kSedim, kSedim, kErosion, kSedim},
       "15",
       {"Il manque un événement (Distension) entre l'étape 2 et l'étape 3.",
        "La liste compte 3 événements, le corrigé 4."},
       {3, std::nullopt}},
      {"an event missing at the end",
       &kEasyKey,
       {kSedim, kSedim, kDistension, kErosion},
       "15",
       {"Il manque un événement (Sédimentation) après l'étape 4.",
        "La liste compte 3 événements, le corrigé 4."},
       {4, std::nullopt}},
      {"an extra event",
       &kEasyKey,
       {kSedim, kSedim, kDistension, kCompression, kErosion, kSedim},
       "15",
       {"L'étape 4 (Compression) est en trop.", "La liste compte 5 événements, le corrigé 4."},
       {4, std::nullopt}},
      // Of two events the same, the first is the one in its place.
      {"an event twice",
       &kEasyKey,
       {kSedim, kSedim, kDistension, kErosion, kErosion, kSedim},
       "15",
       {"L'étape 5 (Erosion) est en trop.", "La liste compte 5 événements, le corrigé 4."},
       {5, std::nullopt}},
      {"two errors",
       &kEasyKey,
       {kSedim, kSedim, kErosion, kSedim, kCompression},
       "10",
       {"Il manque un événement (Distension) entre l'étape 2 et l'étape 3.",
        "L'étape 5 (Compression) est en trop."},
       {3, 5}},
      {"the base layer alone",
       &kEasyKey,
       {kSedim},
       "0",
       {"La liste ne contient aucun événement : la coupe est restée celle de départ.",
        "La liste compte 0 événement, le corrigé 4."},
       {std::nullopt, std::nullopt}},
      {"an empty list",
       &kEasyKey,
       {},
       "0",
       {"La liste ne contient aucun événement : la coupe est restée celle de départ.",
        "La liste compte 0 événement, le corrigé 4."},
       {std::nullopt, std::nullopt}},
      {"the folds the other way round",
       &kLongKey,
       {kSedim, kSedim, kCompForte, kSedim, kErosion, kSedim, kCompression, kCompFaible},
       "20",
       {"Tous les événements sont à leur place : la coupe est celle du modèle."},
       {std::nullopt}},
      {"an event moved three places",
       &kLongKey,
       {kSedim, kSedim, kCompForte, kSedim, kSedim, kCompFaible, kErosion, kCompression},
       "17,14",
       {"L'étape 7 (Erosion) n'est pas à sa place : dans le modèle, elle vient entre l'étape 4 "
        "et l'étape 5."},
       {7}},
      {"an extra pluton",
       &kLongKey,
       {kSedim, kSedim, kCompForte, kSedim, kErosion, kSedim, kCompFaible, kCompression,
        kGraniteCentre},
       "17,14",
       {"L'étape 9 (Granite centré) est en trop.", "La liste compte 8 événements, le corrigé 7."},
       {9, std::nullopt}},
      // Extra steps told one by one when right ones stand between them.
      {"extra events between right ones",
       &kLayers,
       {kSedim, kSedim, kErosion, kSedim, kErosion, kSedim, kErosion},
       "0",
       {"L'étape 3 (Erosion) est en trop.", "L'étape 5 (Erosion) est en trop.",
        "L'étape 7 (Erosion) est en trop.", "La liste compte 6 événements, le corrigé 3."},
       {3, 5, 7, std::nullopt}},
      // A line of the key that changes nothing is no event of the model.
      {"the key's idle line left out",
       &kIdleKey,
       {kSedim, kErosion},
       "20",
       {"Tous les événements sont à leur place : la coupe est celle du modèle."},
       {std::nullopt}},
      // Lines that are no event keep their numbers: the steps are the window's.
      {"unknown lines on the way",
       &kEasyKey,
       {kSedim, "Sedimentation", kSedim, kDistension, "", kSedim},
       "15",
       {"Il manque un événement (Erosion) entre l'étape 4 et l'étape 6.",
        "La liste compte 3 événements, le corrigé 4."},
       {6, std::nullopt}},
  };
  // Texts and steps are compared as whole lists, so an additional sentence or another order fails
  // as surely as a wrong word.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Chronology chronology = Grade(*c.key, c.pupil);
    EXPECT_EQ(FormatMark(chronology.mark), c.mark);
    EXPECT_EQ(Texts(chronology), c.sentences);
    std::vector<std::optional<std::size_t>> steps;
    for (const Sentence& sentence : chronology.sentences) steps.push_back(sentence.step);
    EXPECT_EQ(steps, c.steps);
  }
}

// Runs over nine drawn exercises, three levels by three seeds. For each it builds every list with
// one event missing and the lists with one option replaced, grades them, and keeps the extremes of
// the marks to compare the two kinds of error.
TEST_F(ChronologyTest, AnyOneWrongOptionScoresAboveAnyOneChronologyErrorAndTwoErrorsBelowOne) {
  // Every edit of one event of exercises of each level, then two of them together.
  struct Variant {
    Lines lines;
    bool option = false;
  };
  for (const Level level : {Level::kEasy, Level::kMedium, Level::kHard}) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(::testing::Message() << LevelName(level) << " " << seed);
      // The exercise is drawn on a copy, so that reset_ is still the starting section for the
      // replays below.
      Section drawing = reset_;
      const Lines key = DrawExercise(drawing, seed, level, DefaultEventCount(level));
      std::vector<Variant> one_error;
      for (std::size_t i = 1; i < key.size(); ++i) {
        Lines missing = key;
        missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(i));
        one_error.push_back({missing});
        for (const std::string& other : {kCompFaible, kCompForte, kGraniteCentre}) {
          // The replacement must be of the same kind with another label: a different kind would be
          // an error of chronology, and the same label no error at all.
          if (KindOf(other) == KindOf(key[i]) && other != key[i]) {
            Lines option = key;
            option[i] = other;
            one_error.push_back({option, true});
          }
        }
      }
      // Replayed once per exercise and used for all its variants, since the key does not change.
      const ReplayedList replayed_key = Replay(reset_, key, true);
      // The minimums start at the full mark and the maximum at 0. If a key has no event with
      // another option in the list, lowest_option stays at 2000 and the comparison after the loop
      // still holds.
      int lowest_one_error = 2000;
      int highest_chronology_error = 0;
      int lowest_option = 2000;
      for (const Variant& variant : one_error) {
        const Chronology chronology =
            GradeChronology(replayed_key, Replay(reset_, variant.lines, false));
        // A missing event may leave a later one with nothing to do: that is its own error.
        const auto idle = std::count_if(
            chronology.errors.begin(), chronology.errors.end(),
            [](const ChronologyError& e) { return e.placement == Placement::kNoChange; });
        // Apart from those consequences there must be exactly one error. The one exception let
        // through is an option that gives full marks.
        if (chronology.errors.size() != 1 + static_cast<std::size_t>(idle)) {
          // Another option may give the key's very section, and so be right.
          EXPECT_TRUE(variant.option && chronology.mark.hundredths == 2000)
              << ::testing::PrintToString(variant.lines) << "\n"
              << ::testing::PrintToString(Texts(chronology));
          continue;
        }
        // A list with such consequences carries more than one error, so its mark would blur the
        // limits measured for a single one.
        if (idle != 0) continue;
        EXPECT_LT(chronology.mark.hundredths, 2000);
        // In a key of five events or more, one error may cost at most half of the marks. Shorter
        // keys are left out because each of their events weighs more.
        if (key.size() - 1 >= 5) {
          EXPECT_GE(chronology.mark.hundredths, 1000);
        }
        lowest_one_error = std::min(lowest_one_error, chronology.mark.hundredths);
        if (variant.option) {
          lowest_option = std::min(lowest_option, chronology.mark.hundredths);
        } else {
          highest_chronology_error = std::max(highest_chronology_error, chronology.mark.hundredths);
        }
      }
      // The mildest error of chronology must still cost more than the dearest wrong option, within
      // the same exercise.
      EXPECT_GT(lowest_option, highest_chronology_error);
      // Two errors: the first event missing, and an extra event at the end, of another label
      // (or it would be the first one moved).
      Lines two = one_error.front().lines;
      two.push_back(key[1] == kCompression ? kDistension : kCompression);
      const Chronology chronology = GradeChronology(replayed_key, Replay(reset_, two, false));
      EXPECT_EQ(chronology.errors.size(), 2u);
      // Compared with the lowest mark of a single error, of either kind, so that a second mistake
      // always shows in the mark.
      EXPECT_LT(chronology.mark.hundredths, lowest_one_error);
      // Nothing done, nothing earned.
      EXPECT_EQ(GradeChronology(replayed_key, Replay(reset_, {kSedim}, false)).mark.hundredths, 0);
    }
  }
}

TEST_F(ChronologyTest, ADifferentCountOfEventsIsAlwaysSaid) {
  // The second pluton redraws the first: the pictures agree, the counts do not.
  const Lines key = {kSedim, kSedim, kSedim, kGranite};
  // The key has three events and the pupil four. The fourth leaves the picture as it is, so a
  // comparison of the final sections alone would find nothing wrong.
  const Chronology chronology = Grade(key, {kSedim, kSedim, kSedim, kGranite, kGranite});
  EXPECT_TRUE(chronology.same_section);
  // Full marks need the same section and the same count of events; here only the first holds.
  EXPECT_LT(chronology.mark.hundredths, 2000);
  EXPECT_EQ(Texts(chronology),
            (std::vector<std::string>{"L'étape 5 (Granite) ne change pas la coupe.",
                                      "La liste compte 4 événements, le corrigé 3."}));
}

TEST_F(ChronologyTest, APastedListIsToldInAFewSentencesAndAnOverlongOneRefused) {
  // Sediments until the water is full, then a run of sediments that change nothing.
  Lines pasted(2000, kSedim);
  const Chronology chronology = Grade(kEasyKey, pasted);
  ASSERT_FALSE(chronology.sentences.empty());
  // Steps in a row with the same fault are told together, which keeps the report to a few
  // sentences however long the list is.
  EXPECT_LE(chronology.sentences.size(), 6u);
  // The last sentence gives the two counts, so the run of idle steps is the one before it. Only
  // its end is checked, since the step where the water is full depends on the drawing.
  EXPECT_TRUE(chronology.sentences[chronology.sentences.size() - 2].text.ends_with(
      " à 2000 (Sédimentation) ne changent pas la coupe."))
      << chronology.sentences[chronology.sentences.size() - 2].text;
  // So many errors would take the mark far below zero; it stops at 0.
  EXPECT_EQ(chronology.mark.hundredths, 0);

  // Lists of events that all change the section, too many to align with one another.
  ReplayedList key;
  ReplayedList pupil;
  // The steps are made by hand because a replay of real layers would soon stop changing the
  // section, and idle steps would not fill the alignment. They are numbered from 2, as Replay does
  // after the base layer.
  for (std::size_t i = 0; i < 4200; ++i) {
    Step step;
    step.number = i + 2;
    step.label = kSedim;
    step.event = step.changes = true;
    key.steps.push_back(step);
    pupil.steps.push_back(step);
  }
  // 4200 steps against 4200 make 17,640,000 pairs to compare, and the grading must throw instead
  // of starting on them. After the cut below, 2000 against 2000 make 4,000,000 pairs, which it has
  // to accept.
  EXPECT_THROW(GradeChronology(key, pupil), Error);
  key.steps.resize(2000);
  pupil.steps.resize(2000);
  // The two lists are equal, so the alignment must pair every step with its own counterpart.
  EXPECT_EQ(GradeChronology(key, pupil).errors.size(), 0u);
}

// Checks rules that hold for any pair of lists, on 150 random pairs, instead of fixed marks:
// nothing is lost or told twice in the alignment, and the mark agrees with the comparison of the
// sections.
TEST_F(ChronologyTest, AnyTwoListsAlignEveryStepOnceAndMarkWithinTheScale) {
  // Sedimentation stands twice, so it is drawn twice as often as the others and gives the other
  // events layers to act on. The last two entries are lines that are no event.
  const std::string kWords[] = {kSedim,      kSedim,         kErosion,        kCompression,
                                kCompFaible, kCompForte,     kDistension,     kDistForte,
                                kGranite,    kGraniteCentre, "Sedimentation", ""};
  // The seed is fixed and the engine's sequence is set by the standard, so a failing trial comes
  // back on the next run.
  std::mt19937 random(2026);
  const auto list = [&] {
    Lines lines{kSedim};
    // 0 to 11 lines after the base layer, so a list has between 1 and 12 lines and may hold no
    // event at all.
    const std::size_t length = random() % 12;
    for (std::size_t i = 0; i < length; ++i) lines.push_back(kWords[random() % std::size(kWords)]);
    return lines;
  };
  for (int trial = 0; trial < 150; ++trial) {
    const Lines key_lines = list();
    const Lines pupil_lines = list();
    SCOPED_TRACE(::testing::PrintToString(key_lines) + " / " +
                 ::testing::PrintToString(pupil_lines));
    const ReplayedList key = Replay(reset_, key_lines, true);
    const ReplayedList pupil = Replay(reset_, pupil_lines, false);
    const Chronology chronology = GradeChronology(key, pupil);
    // Each event of the pupil's once, in its order; each key event that changed its section
    // once, and once more pupil-less when the pupil moved it.
    std::vector<std::size_t> pupil_steps;
    std::vector<std::size_t> key_steps;
    for (const AlignedStep& a : chronology.alignment) {
      if (a.pupil) pupil_steps.push_back(a.pupil->number);
      // A moved event has two rows: one where the pupil put it, with both sides, and one where the
      // key has it, without the pupil. Skipping the second keeps the key step from being counted
      // twice.
      if (a.key && !(a.placement == Placement::kMoved && !a.pupil))
        key_steps.push_back(a.key->number);
    }
    std::vector<std::size_t> events;
    // The pupil's side takes every event, even one that changed nothing, because it too must have
    // its row. The key's side below takes Events(), which leaves such steps out.
    for (const Step& step : pupil.steps) {
      if (step.event) events.push_back(step.number);
    }
    // Compared without sorting: the alignment must keep the pupil's own order.
    EXPECT_EQ(pupil_steps, events);
    // The key's steps are sorted first, because a moved event is listed at the pupil's place and
    // so out of the key's order.
    std::sort(key_steps.begin(), key_steps.end());
    std::vector<std::size_t> key_events;
    for (const Step* step : key.Events()) key_events.push_back(step->number);
    EXPECT_EQ(key_steps, key_events);
    // The mark within its scale, 20 for the right answer alone; a sentence at least.
    const bool right = chronology.same_section && chronology.pupil_events == chronology.key_events;
    EXPECT_GE(chronology.mark.hundredths, 0);
    // Compares two truth values, so it checks both directions: a right list gets 2000, and no
    // other list does.
    EXPECT_EQ(chronology.mark.hundredths == 2000, right);
    if (right) {
      EXPECT_TRUE(chronology.errors.empty());
    }
    EXPECT_FALSE(chronology.sentences.empty());
    // An error must point to a line the reader can find in the list. The lower limit of 1 inside
    // max keeps the bound usable for a list without lines.
    for (const ChronologyError& error : chronology.errors) {
      EXPECT_GE(error.step, 1u);
      EXPECT_LE(error.step, std::max<std::size_t>(pupil_lines.size(), 1));
      EXPECT_LE(error.key_step, std::max<std::size_t>(key_lines.size(), 1));
    }
  }
}

TEST(Marks, AreWrittenWithADecimalComma) {
  // The values are hundredths. Zeros at the end are dropped, so 1650 reads 16,5 and 2000 has no
  // comma, but a zero just after the comma stays: 5 reads 0,05 and not 0,5.
  const std::pair<int, const char*> kCases[] = {{2000, "20"},    {1875, "18,75"}, {1650, "16,5"},
                                                {1333, "13,33"}, {5, "0,05"},     {0, "0"}};
  for (const auto& [hundredths, text] : kCases) EXPECT_EQ(FormatMark({hundredths}), text);
}

}  // namespace
}  // namespace terravel::chronology_test
