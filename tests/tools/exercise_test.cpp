// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/exercise.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/event_list.h"
#include "platform/bmp.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/dyke.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/reverse_fault.h"
#include "section/section.h"
#include "section/sedimentation.h"
#include "section/tilt.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"
#include "tests/tools/lot_runner.h"

namespace terravel::exercise_test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using testing::Entries;
using testing::RecordingOutside;
using testing::RunLot;
using testing::TempFolder;

// Runs the `exercice` command in the test process through RunLot and checks the list and the
// picture it writes. A table ties each level to the labels it may draw and to its default count,
// and most checks loop over it. Each test gets a fixture with its own temporary folder of
// textures, into which Exercice writes its pair of files. The tests then compare the raw bytes,
// replay the list step by step on a fresh section, or render it again with `rendre`. Runs that
// reuse a name replace the earlier pair, so a result is read before the next run.
const std::string kSedim = kSedimentation;

// The events each level draws from, as its help tells the teacher.
const std::set<std::string> kEasyLabels = {kSedim, kErosion, kCompression, kDistension};
const std::set<std::string> kMediumLabels = {kSedim, kErosion, kCompression, kDistension, kGranite};
const std::set<std::string> kHardLabels = {
    kSedim,      kErosion,          kCompression,     kCompressionFaible, kCompressionForte,
    kDistension, kDistensionFaible, kDistensionForte, kGranite,           kGraniteCentre};
// Starts from a copy of kHardLabels, so it must stay defined below it: objects at namespace scope
// in one file are built in the order of their definitions.
const std::set<std::string> kExpertLabels = [] {
  std::set<std::string> labels = kHardLabels;
  labels.insert({kFailleInverse, kFailleInverseFaible, kFailleInverseForte, kBasculement,
                 kBasculementFaible, kBasculementFort});
  // Two sizes times three places give six labels.
  for (const bool large : {false, true}) {
    for (const FilonPlace place : {FilonPlace::kGauche, FilonPlace::kCentre, FilonPlace::kDroite}) {
      labels.insert(FilonLabel(place, large));
    }
  }
  // The leading std::string lets + join the pieces. The order of the suffixes counts, centre
  // before aureole, because drawn lines are compared with these labels as whole strings.
  labels.insert({std::string(kGranite) + kSuffixAureole,
                 std::string(kGranite) + kSuffixCentre + kSuffixAureole});
  return labels;
}();

// `default_count` leaves out the base layer: 4 for facile means a list of 5 lines.
struct LevelCase {
  const char* name;
  const std::set<std::string>* labels;
  std::size_t default_count;
};
// The defaults 4, 6 and 9 are also written as plain numbers in
// DrawsAsManyEventsAsAskedAfterTheBaseLayer, so a new default has to be changed in both places.
const LevelCase kLevels[] = {
    {"facile", &kEasyLabels, 4},
    {"moyen", &kMediumLabels, 6},
    {"difficile", &kHardLabels, 9},
    {"expert", &kExpertLabels, 9},
};

// A folder with the five textures, where the exercises are written.
class ExerciseTest : public ::testing::Test {
 protected:
  ExerciseTest() { testing::WriteTextures(Folder()); }

  const fs::path& Folder() const { return folder_.Path(); }
  std::string Path(const std::string& name) const { return (Folder() / name).string(); }

  // `exercice` with `options`, writing NAME.lst and NAME.bmp.
  testing::LotRun Exercice(std::vector<std::string> options, const std::string& name) const {
    // The caller's options go between the folder and the two output paths, which come last with
    // the list before the picture.
    std::vector<std::string> args{"exercice", "--dossier", Folder().string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(Path(name + ".lst"));
    args.push_back(Path(name + ".bmp"));
    return RunLot(args);
  }

  std::vector<std::uint8_t> Bytes(const std::string& name) const {
    return ReadFile(Path(name), 1 << 21);
  }

  // The picture the replay of the first `count` lines of `lines` gives on a fresh section.
  Bitmap Replayed(const Lines& lines, std::size_t count) const {
    // `count` must not exceed the number of lines, or the end iterator would run past the vector.
    // The section is new on each call, so the picture depends on that prefix alone and not on an
    // earlier replay.
    Section section(Folder());
    RecordingOutside outside;
    section.Debut(outside);
    section.history.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
    Rejouer(section);
    return section.Observe.Picture();
  }

  TempFolder folder_;
};

// Runs a and b share seed 12 and must agree byte for byte; run c, with seed 13, shows that the
// seed is really used. A change to the drawing could make 12 and 13 meet at a small level, in
// which case another pair of seeds is needed.
TEST_F(ExerciseTest, TheSameSeedGivesTheSameExerciseAndAnotherSeedAnother) {
  for (const LevelCase& level : kLevels) {
    SCOPED_TRACE(level.name);
    ASSERT_EQ(Exercice({"--graine", "12", "--niveau", level.name}, "a").code, 0);
    ASSERT_EQ(Exercice({"--graine", "12", "--niveau", level.name}, "b").code, 0);
    ASSERT_EQ(Exercice({"--graine", "13", "--niveau", level.name}, "c").code, 0);
    EXPECT_EQ(Bytes("a.lst"), Bytes("b.lst"));
    EXPECT_EQ(Bytes("a.bmp"), Bytes("b.bmp"));
    EXPECT_NE(Bytes("a.lst"), Bytes("c.lst"));
    EXPECT_NE(Bytes("a.bmp"), Bytes("c.bmp"));
  }
}

// Judges each event on the picture it is applied to, by replaying ever longer prefixes of the
// list. The last seed is the largest the command accepts.
TEST_F(ExerciseTest, EveryLineIsAnEventOfItsLevelThatPassesItsTestAndChangesTheSection) {
  for (const LevelCase& level : kLevels) {
    for (const char* seed : {"1", "2", "3", "4", "5", "4294967295"}) {
      SCOPED_TRACE(std::string(level.name) + ", graine " + seed);
      ASSERT_EQ(Exercice({"--graine", seed, "--niveau", level.name}, "e").code, 0);
      const Lines lines = ReadLineListFile(Path("e.lst"));
      // Stops the test on a wrong size, since lines[0] is read straight after.
      ASSERT_EQ(lines.size(), level.default_count + 1);
      EXPECT_EQ(lines[0], kSedim);

      Section section(Folder());
      RecordingOutside outside;
      section.Debut(outside);
      // The picture just after Debut serves as the state before the first drawn event, which is
      // why the loop starts at 1 and skips the base layer.
      Bitmap before = section.Observe.Picture();
      for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(Cp1252ToUtf8(line));
        EXPECT_TRUE(level.labels->contains(line));
        // Compression and distension have no test.
        bool possible = true;
        // Needed only for the call to GranitPossible; its value is not read afterwards.
        int sommet = 0;
        if (line == kSedim) possible = SedimPossible(CoteMaxMin(before), section.ImSedim2.Height());
        if (line == kErosion) possible = NivelPossible(CoteMaxMin(before), before.Height());
        // A prefix match also catches the labels made by adding a suffix to kGranite, which
        // equality would miss.
        if (line.starts_with(kGranite)) possible = GranitPossible(before, sommet);
        // Only the first pair spells out its type: the list takes its element type from it, as
        // bare braces give nothing to deduce from. A line that matches no check keeps `possible`
        // true, so a new event with its own test needs a branch here.
        for (const auto& [label, amplitude] :
             {std::pair<std::string, int>{kFailleInverseFaible, 15},
              {kFailleInverse, 30},
              {kFailleInverseForte, 45}}) {
          if (line == label) possible = FailleInversePossible(before, amplitude);
        }
        for (const auto& [label, amplitude] : {std::pair<std::string, int>{kBasculementFaible, 15},
                                               {kBasculement, 30},
                                               {kBasculementFort, 45}}) {
          if (line == label) possible = BasculementPossible(before, amplitude);
        }
        EXPECT_TRUE(possible);
        // Line i is included, hence i + 1: for i = 1 the base layer and the first drawn event are
        // replayed.
        const Bitmap after = Replayed(lines, i + 1);
        EXPECT_NE(after, before);
        // After the last line this holds the picture of the whole list, which the model is
        // compared with below.
        before = after;
      }
      // The model is the picture of the answer.
      EXPECT_EQ(ReadBmpFile(Path("e.bmp")), before);
    }
  }
}

TEST_F(ExerciseTest, EachLevelDrawsEveryOneOfItsEventsOverSomeSeeds) {
  for (const LevelCase& level : kLevels) {
    SCOPED_TRACE(level.name);
    std::set<std::string> drawn;
    for (int seed = 1; seed <= 30; ++seed) {
      ASSERT_EQ(Exercice({"--graine", std::to_string(seed), "--niveau", level.name}, "e").code, 0);
      const Lines lines = ReadLineListFile(Path("e.lst"));
      drawn.insert(lines.begin(), lines.end());
    }
    // Equality works both ways: a label foreign to the level fails, and so does one that 30 seeds
    // never drew. The base layer goes in too, which fits because kSedim belongs to every level's
    // set.
    EXPECT_EQ(drawn, *level.labels);
  }
}

TEST_F(ExerciseTest, DrawsAsManyEventsAsAskedAfterTheBaseLayer) {
  struct Case {
    std::vector<std::string> options;
    std::size_t lines;
  };
  // Covers the defaults with and without a level, a count that overrides the level's own (12
  // instead of 4 for facile), and options spelled with an equals sign.
  const Case kCases[] = {
      {{"--graine", "5"}, 6 + 1},  // moyen by default
      {{"--graine", "5", "--niveau", "facile"}, 4 + 1},
      {{"--graine", "5", "--niveau", "difficile"}, 9 + 1},
      {{"--graine", "5", "--evenements", "3"}, 3 + 1},
      {{"--graine", "5", "--niveau", "facile", "--evenements", "12"}, 12 + 1},
      {{"--graine=5", "--evenements=3"}, 3 + 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    const testing::LotRun run = Exercice(c.options, "e");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadLineListFile(Path("e.lst")).size(), c.lines);
  }
}

TEST_F(ExerciseTest, ACountItsLevelCannotDrawIsAUsageMistakeAndNothingIsWritten) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const Case kCases[] = {
      {{"--niveau", "facile", "--evenements", "2"},
       "au niveau facile, le nombre d'événements doit être un nombre entier de 3 à 35 : « 2 »"},
      {{"--evenements", "1"},
       "au niveau moyen, le nombre d'événements doit être un nombre entier de 3 à 24 : « 1 »"},
      {{"--evenements", "25"},
       "au niveau moyen, le nombre d'événements doit être un nombre entier de 3 à 24 : « 25 »"},
      // Once drawn again and again for half a minute before the tool gave up.
      {{"--niveau", "difficile", "--evenements", "99"},
       "au niveau difficile, le nombre d'événements doit être un nombre entier de 3 à 20 : "
       "« 99 »"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    // Comparing names is enough to show that nothing was written, because no run in this test has
    // made e.lst or e.bmp before.
    const std::vector<std::string> before = Entries(Folder());
    std::vector<std::string> options{"--graine", "1"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const testing::LotRun run = Exercice(options, "e");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, std::string("terravel-lot : ") + c.message +
                           "\nAide : « terravel-lot exercice --help ».\n");
    EXPECT_EQ(Entries(Folder()), before);
  }
}

// The list alone must be enough to rebuild the model through another command, given the same
// textures.
TEST_F(ExerciseTest, RenderingTheAnswerGivesTheModel) {
  for (const LevelCase& level : kLevels) {
    SCOPED_TRACE(level.name);
    ASSERT_EQ(Exercice({"--graine", "2026", "--niveau", level.name}, "corrige").code, 0);
    const testing::LotRun run =
        RunLot({"rendre", Path("corrige.lst"), Path("rendu.bmp"), "--dossier", Folder().string()});
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(Bytes("rendu.bmp"), Bytes("corrige.bmp"));
  }
}

TEST_F(ExerciseTest, AMissingTextureWritesNothing) {
  fs::remove(Path("Couche2.bmp"));
  // Taken after the removal, so that the missing texture itself does not count as a change.
  const std::vector<std::string> before = Entries(Folder());
  const testing::LotRun run = Exercice({"--graine", "1"}, "e");
  // Code 1 marks a run that failed on its files, as opposed to 2 for a wrong command line.
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err,
            "terravel-lot : Un ou plusieurs fichiers d'images sont absents\n"
            "terravel-lot : « " +
                Path("Couche2.bmp") +
                " » : Impossible d'ouvrir le fichier « Couche2.bmp » : fichier ou dossier "
                "introuvable.\nterravel-lot : textures cherchées dans « " +
                Folder().string() + " »\n");
  EXPECT_EQ(Entries(Folder()), before);
}

}  // namespace
}  // namespace terravel::exercise_test
