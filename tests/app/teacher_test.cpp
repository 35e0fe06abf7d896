// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/teacher.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grading/practice.h"
#include "grading/worksheet.h"
#include "platform/line_list.h"
#include "section/labels.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::teacher_test {
namespace {

namespace fs = std::filesystem;

TEST(TeacherTest, ReadsTheNumberOfAnExerciseAsTheBatchToolTakesIt) {
  const struct {
    const char* typed;
    std::uint32_t seed;
  } kRead[] = {{"42", 42}, {"  7 ", 7}, {"0", 0}, {"4294967295", 4294967295u}};
  for (const auto& c : kRead) {
    // Spaces around the digits are accepted, as in "  7 ", and the largest number is the last that
    // fits in 32 bits.
    const ExerciseNumber number = ReadExerciseNumber(c.typed);
    EXPECT_EQ(number.seed, c.seed) << c.typed;
    EXPECT_EQ(number.error, "") << c.typed;
  }
  const std::string kRange = "un nombre entier de 0 à 4294967295.";
  // Nothing but spaces counts as nothing typed: the message says that the number is missing, not
  // that it is wrong.
  for (const char* missing : {"", "   "}) {
    const ExerciseNumber number = ReadExerciseNumber(missing);
    EXPECT_FALSE(number.seed);
    EXPECT_EQ(number.error, "Le numéro de l'exercice manque\u00a0: " + kRange);
  }
  // Digits alone are accepted: no sign, inner space, letter or hexadecimal form, nor the digits of
  // another script. 4294967296 is one past the range. The message quotes the text just as it was
  // typed.
  for (const char* wrong : {"-1", "+3", "4294967296", "4 2", "4x", "0x10", "٤٢"}) {
    const ExerciseNumber number = ReadExerciseNumber(wrong);
    EXPECT_FALSE(number.seed) << wrong;
    EXPECT_EQ(number.error, "Le numéro de l'exercice, «\u00a0" + std::string(wrong) +
                                "\u00a0», n'est pas " + kRange)
        << wrong;
  }
}

// The tools from textures of their own folder, with the pupils' lists in a folder of copies.
class TeacherToolsTest : public ::testing::Test {
 protected:
  // Debut makes the starting section from the textures, so they are written first. The recorder is
  // needed for that call alone.
  TeacherToolsTest() {
    testing::WriteTextures(folder_.Path());
    testing::RecordingOutside outside;
    reset_.Debut(outside);
    fs::create_directories(copies_);
  }

  // `relative` holds a folder and a file name, as "0002/martin.lst". The folder gives the copy its
  // place in the order and tells apart two files of one name.
  fs::path Copy(const std::string& relative, const std::vector<std::string>& lines) {
    return Write(copies_ / relative, lines);
  }

  static fs::path Write(const fs::path& path, const std::vector<std::string>& lines) {
    fs::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = EncodeLineList(lines);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the path is given back.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Declared first, since the section and the folder of copies both take their path from it.
  testing::TempFolder folder_;
  Section reset_{folder_.Path()};
  fs::path copies_ = folder_.Path() / "copies";
};

TEST_F(TeacherToolsTest, TheWorksheetIsTheBatchToolsForThatLevelAndNumber) {
  // The space before the 7 is dropped and does not get into the file name below.
  const TeacherResult sheet = Worksheet(reset_, Level::kHard, " 7");
  EXPECT_EQ(sheet.error, "");
  EXPECT_EQ(sheet.html_name, "fiche-difficile-7.html");
  // The page expected is made straight from the exercise of that level and number, so the tool may
  // add nothing of its own.
  EXPECT_EQ(sheet.html, WorksheetHtml(DrawExerciseFrom(reset_, 7, Level::kHard)));
  EXPECT_EQ(sheet.csv, "");

  const TeacherResult refused = Worksheet(reset_, Level::kEasy, "sept");
  // The reader's message is passed on unchanged, and no page comes with it.
  EXPECT_EQ(refused.error, ReadExerciseNumber("sept").error);
  EXPECT_EQ(refused.html, "");
}

TEST_F(TeacherToolsTest, GradesTheCopiesInTheOrderOfTheirPathsWithTheReasonOfEachFailure) {
  const std::vector<std::string> key = {kSedimentation, kSedimentation, kCompression};
  const fs::path key_list = Write(folder_.Path() / "corrige.txt", key);
  // The same events as the key, which earns the full mark of 20 below.
  Copy("0002/martin.lst", key);
  Copy("0003/dupont.lst", {kSedimentation});
  // One line more than a history holds: the reader refuses it.
  fs::create_directories(copies_ / "0004");
  std::string too_long;
  // The loop runs up to and including the capacity, which makes one line too many: 32768 for the
  // limit of 32767 named in the reason.
  for (std::size_t i = 0; i <= kLineListCapacity; ++i) too_long += "x\n";
  std::ofstream(copies_ / "0004" / "abimee.lst", std::ios::binary) << too_long;
  // What the page puts in the place of a file the browser could not read.
  fs::create_directories(copies_ / "0005" / "illisible.lst");
  Copy("0010/dupont.lst", {kSedimentation, kCompression});

  const TeacherResult graded = CorrectClass(reset_, {key_list, Level::kMedium, ""}, copies_);
  ASSERT_EQ(graded.error, "");
  EXPECT_EQ(graded.html_name, "rapport.html");
  EXPECT_NE(graded.html.find("Correction d'après «\u00a0corrige.txt\u00a0»"), std::string::npos);
  // Each row's pupil and mark: two copies of one name told apart by their folders, the
  // unreadable one marked 0 with the reader's reason.
  std::vector<std::string> rows;
  // Starts after the heading line, then takes one row up to each line end. The last row must end
  // with one too, as the loop stops only when it has gone past the end of the text.
  for (std::size_t at = graded.csv.find("\r\n") + 2; at < graded.csv.size();) {
    const std::size_t end = graded.csv.find("\r\n", at);
    rows.push_back(graded.csv.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(rows.size(), 5u) << graded.csv;
  // A name found once stands alone in the report. Only the two dupont.lst are given with their
  // folders, 0003 and 0010.
  EXPECT_TRUE(rows[0].starts_with("martin.lst;20;")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("0003/dupont.lst;0;")) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("abimee.lst;0;")) << rows[2];
  EXPECT_TRUE(rows[2].ends_with(";La liste dépasse 32767 lignes.")) << rows[2];
  EXPECT_TRUE(rows[3].starts_with("illisible.lst;0;")) << rows[3];
  EXPECT_TRUE(rows[3].ends_with("c'est un dossier.")) << rows[3];
  EXPECT_TRUE(rows[4].starts_with("0010/dupont.lst;")) << rows[4];
}

TEST_F(TeacherToolsTest, SaysWhatIsMissingOrWrongBeforeGrading) {
  const fs::path key_list = Write(folder_.Path() / "corrige.lst", {kSedimentation, kErosion});
  const fs::path not_a_list = Write(folder_.Path() / "lettre.txt", {"Bonjour,", kSedimentation});
  const std::string kNoCopies =
      "Choisissez les listes des élèves\u00a0: plusieurs fichiers à la fois, ou déposez-les sur "
      "cette fenêtre.";
  // No copies is said first, whatever the key.
  EXPECT_EQ(
      CorrectClass(reset_, {folder_.Path() / "absent.lst", Level::kMedium, ""}, copies_).error,
      kNoCopies);
  // A folder that does not exist gets the same answer as the empty one above.
  EXPECT_EQ(CorrectClass(reset_, {key_list, Level::kMedium, ""}, folder_.Path() / "rien").error,
            kNoCopies);

  // From here on there is a copy, so the checks reach the key.
  Copy("0001/dupont.lst", {kSedimentation});
  const struct {
    ClassKeyChoice key;
    std::string error;
  } kCases[] = {
      {{folder_.Path() / "absent.lst", Level::kMedium, ""},
       "Le corrigé «\u00a0absent.lst\u00a0» ne peut être lu\u00a0: "},
      {{not_a_list, Level::kMedium, ""},
       "Le corrigé «\u00a0lettre.txt\u00a0» n'est pas une liste d'événements\u00a0: sa première "
       "ligne n'est pas «\u00a0Sédimentation\u00a0»."},
      {{"", Level::kMedium, ""}, ReadExerciseNumber("").error},
      {{"", Level::kHard, "12a"}, ReadExerciseNumber("12a").error},
  };
  for (const auto& c : kCases) {
    const TeacherResult result = CorrectClass(reset_, c.key, copies_);
    // Only the start is compared: the message for the absent file goes on with a reason that the
    // table leaves out.
    EXPECT_TRUE(result.error.starts_with(c.error)) << result.error;
    EXPECT_EQ(result.html, "");
    EXPECT_EQ(result.csv, "");
  }
  // An exercise named well is a key.
  const TeacherResult graded = CorrectClass(reset_, {"", Level::kEasy, "3"}, copies_);
  EXPECT_EQ(graded.error, "");
  EXPECT_NE(graded.html.find("Exercice n° 3, niveau facile"), std::string::npos);
}

}  // namespace
}  // namespace terravel::teacher_test
