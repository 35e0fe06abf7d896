// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/event_list.h"
#include "grading/comparison.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "platform/png.h"
#include "section/labels.h"
#include "section/section.h"
#include "tests/support/fixtures.h"
#include "tests/support/language.h"
#include "tests/support/recording_outside.h"
#include "tests/tools/lot_runner.h"

namespace terravel::corriger_test {
namespace {

namespace fs = std::filesystem;
using testing::Count;
using testing::Entries;
using testing::RunLot;

// Must stay above kAnswer, which is built from it: constants of one source file are initialised in
// the order they are written.
const std::string kSedim = kSedimentation;
const std::string kAnswer = kSedim + "\r\nCompression\r\n" + kSedim + "\r\nErosion\r\n";

// The bytes that `text` holds in base64; empty at the first character that is none of it.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
  // The place of a character in this string is its six-bit value: A is 0, / is 63.
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    // Padding ends the data. The bits still waiting then, fewer than eight, are filler and are
    // dropped.
    if (c == '=') break;
    const std::size_t value = digits.find(c);
    if (value == std::string::npos) return {};
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    count += 6;
    // Each character brings six bits, and a byte leaves as soon as eight wait. "TW" is 19 then 22,
    // twelve bits worth 1238; shifted right by the 4 left over, that gives the byte 77, and four
    // bits wait for the next character. Older bits stay in `bits`, but the cast to eight bits cuts
    // them off.
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return bytes;
}

// Every picture inline in `html`, in order.
std::vector<std::vector<std::uint8_t>> InlinePictures(const std::string& html) {
  const std::string start = "src=\"data:image/png;base64,";
  std::vector<std::vector<std::uint8_t>> pictures;
  // The search resumes just after the marker last found, as `at` is moved past it in the body;
  // without that move the loop would find the same picture for ever.
  for (std::size_t at = html.find(start); at != std::string::npos; at = html.find(start, at)) {
    at += start.size();
    // Base64 holds no quote, so the first one after the marker closes the attribute.
    pictures.push_back(FromBase64(html.substr(at, html.find('"', at) - at)));
  }
  return pictures;
}

class CorrigerTest : public ::testing::Test {
 protected:
  // The command and Rendered both load their textures from this folder; without them a run stops
  // with code 1 before it writes anything, as the empty folder shows in
  // WritesNothingWhenItCannotStart.
  CorrigerTest() { testing::WriteTextures(Folder()); }

  const fs::path& Folder() const { return folder_.Path(); }
  std::string Path(const std::string& name) const { return (Folder() / name).string(); }

  std::string WriteText(const std::string& name, const std::string& text) const {
    // Binary mode keeps the line ends as the test gives them. The stream is a temporary, closed at
    // the end of the statement, so the file is complete when its path is returned.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  std::string Text(const std::string& name) const {
    const std::vector<std::uint8_t> bytes = ReadFile(Path(name), 1 << 24);
    return {bytes.begin(), bytes.end()};
  }

  // The first of `lists` is the answer and the others are the pupils' copies. The report always
  // goes to rapport.html and the marks to notes.csv, which the tests read back by those names.
  testing::LotRun Corriger(std::vector<std::string> lists, bool csv = true) const {
    std::vector<std::string> args{"corriger"};
    args.insert(args.end(), lists.begin(), lists.end());
    args.insert(args.end(), {"--rapport", Path("rapport.html"), "--dossier", Folder().string()});
    if (csv) args.insert(args.end(), {"--csv", Path("notes.csv")});
    return RunLot(args);
  }

  // The picture the replay of `text` gives.
  Bitmap Rendered(const std::string& text) const {
    Section section(Folder());
    testing::RecordingOutside outside;
    section.Debut(outside);
    section.history =
        ReadLineList(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    Rejouer(section);
    return section.Observe.Picture();
  }

  testing::TempFolder folder_;
};

TEST_F(CorrigerTest, WritesOneSelfContainedReportAndOneRowAPupil) {
  const std::string answer = WriteText("corrige.lst", kAnswer);
  const std::string juste = WriteText("juste.lst", kAnswer);
  // UTF-8, as a Linux editor saves it, with a typo and an event left out.
  const std::string partiel =
      WriteText("partiel.lst", "Sédimentation\nCompression\nSedimantation\nErosion\n");
  const testing::LotRun run = Corriger({answer, juste, partiel});

  // An ignored line is told but is no failure: the code stays 0.
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The unrecognised line is told on standard error too.
  EXPECT_EQ(run.err, "terravel-lot : « " + partiel +
                         " » : ligne 3 ignorée : \"Sedimantation\" (ce n'est pas un événement "
                         "connu)\n");

  const std::string html = Text("rapport.html");
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  // One printed page a pupil, and nothing to fetch from elsewhere.
  EXPECT_EQ(Count(html, "<section class=\"copie\">"), 2u);
  EXPECT_NE(html.find("break-before: page"), std::string::npos);
  // Equal counts mean that no picture is given by a file name or an address.
  EXPECT_EQ(Count(html, "src=\""), Count(html, "src=\"data:image/png;base64,"));
  EXPECT_EQ(Count(html, "http"), 0u);
  EXPECT_EQ(Count(html, "<link"), 0u);
  // Per pupil: the section, the model, the differences, in that order, then for the first
  // error the two sections at its step.
  const Bitmap model = Rendered(kAnswer);
  // The misspelt line is left out here because the replay of the pupil's list has to skip it.
  const Bitmap partial = Rendered("Sédimentation\nCompression\nErosion\n");
  // Were the two pictures equal, the checks below could not tell the pupil's section from the
  // model.
  ASSERT_NE(partial, model);
  const std::vector<std::vector<std::uint8_t>> pictures = InlinePictures(html);
  // Three pictures for juste.lst, which has no error, and five for partiel.lst: its three and the
  // two sections at the first error.
  ASSERT_EQ(pictures.size(), 8u);
  EXPECT_EQ(pictures[0], EncodePng(model));
  EXPECT_EQ(pictures[1], EncodePng(model));
  EXPECT_EQ(pictures[3], EncodePng(partial));
  EXPECT_EQ(pictures[4], EncodePng(model));
  EXPECT_EQ(pictures[5], EncodePng(DifferencePicture(model, partial)));
  EXPECT_EQ(pictures[6], EncodePng(partial));
  EXPECT_EQ(pictures[7], EncodePng(Rendered(kSedim + "\nCompression\n" + kSedim + "\n")));
  for (const char* part :
       {"juste.lst", "partiel.lst", "Note : <strong>20</strong> / 20",
        "Note : <strong>13,33</strong> / 20",
        "Tous les événements sont à leur place : la coupe est celle du modèle.",
        // The typo is no event, but keeps its number: the steps are the window's.
        "Il manque un événement (Sédimentation) entre l'étape 2 et l'étape 4.",
        "ligne 3 ignorée : &quot;Sedimantation&quot; (ce n'est pas un événement connu)",
        "image identique au modèle : oui", "image identique au modèle : non",
        "L'élève après l'étape 4", "Le corrigé après l'étape 3"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }

  const std::string csv = Text("notes.csv");
  // The byte order mark takes three bytes, which is why the split into rows below starts at 3.
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
  const std::vector<std::string> rows = [&] {
    std::vector<std::string> split;
    // A row counts only once its line end is found, so a last row without one would be missing
    // from `rows`.
    for (std::size_t at = 3, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2) {
      split.push_back(csv.substr(at, end - at));
    }
    return split;
  }();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(csv.ends_with("\r\n"));
  EXPECT_TRUE(rows[0].starts_with("élève;note (sur 20);ressemblance (%);identique;")) << rows[0];
  // Marks and percentages have a decimal comma in French, so the semicolon separates the columns.
  EXPECT_TRUE(rows[1].starts_with("juste.lst;20;100,00;oui;0;")) << rows[1];
  // Three events placed, then an empty field for the step of the first error, and another after
  // the sentence, where the ignored lines would stand.
  EXPECT_NE(rows[1].find(";3;;Tous les événements sont à leur place : la coupe"
                         " est celle du modèle.;;"),
            std::string::npos)
      << rows[1];
  // The table counts three events in the answer and two in this list: 20 × 2 / 3 is 13,33.
  EXPECT_TRUE(rows[2].starts_with("partiel.lst;13,33;")) << rows[2];
  EXPECT_NE(rows[2].find(";non;"), std::string::npos) << rows[2];
  // Two events placed; the first error shows at step 4.
  EXPECT_NE(rows[2].find(";2;4;Il manque un événement (Sédimentation) entre l'étape 2 et "
                         "l'étape 4. La liste compte 2 événements, le corrigé 3.;\"ligne 3 "
                         "ignorée : \"\"Sedimantation\"\" (ce n'est pas un événement connu)\";"),
            std::string::npos)
      << rows[2];
  // The figures of every row under the header's ten semicolons.
  for (const std::string& row : rows) EXPECT_EQ(Count(row, ";") - Count(row, " ;"), 10u) << row;
}

TEST_F(CorrigerTest, GradesAgainstTheExerciseNamedByItsNumberAndLevel) {
  const std::string answer = Path("corrige.lst");
  // Writes the list of exercise 7 to corrige.lst, which the second command then grades as a
  // pupil's copy. An assertion, since nothing below means anything without that file.
  ASSERT_EQ(RunLot({"exercice", "--graine", "7", "--niveau", "facile", "--dossier",
                    Folder().string(), answer, Path("modele.bmp")})
                .code,
            0);
  // With --graine the answer comes from the exercise itself, so the only list given is a copy.
  // Full marks show that the same number and level give the same events in both commands.
  const testing::LotRun run =
      RunLot({"corriger", "--graine", "7", "--niveau", "facile", answer, "--rapport",
              Path("rapport.html"), "--csv", Path("notes.csv"), "--dossier", Folder().string()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(Text("rapport.html").find("<h1>Exercice n° 7, niveau facile</h1>"), std::string::npos);
  // The line end before the name ties the match to the start of a row.
  EXPECT_NE(Text("notes.csv").find("\r\ncorrige.lst;20;100,00;oui;"), std::string::npos);
}

TEST_F(CorrigerTest, AListThatCannotBeReadGetsItsRowAndTheOthersGoOn) {
  const std::string answer = WriteText("corrige.lst", kAnswer);
  // A folder under the name of a list exists but cannot be read as one, a different failure from
  // the missing file.
  fs::create_directory(Path("dossier.lst"));
  // The readable copy stands between the two bad ones, so the run has to go on after a failure and
  // also meet one at the end.
  const testing::LotRun run =
      Corriger({answer, Path("absente.lst"), WriteText("juste.lst", kAnswer), Path("dossier.lst")});
  // The report is written in full, yet the code tells that some list could not be read.
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("terravel-lot : « " + Path("absente.lst") + " » : "), std::string::npos)
      << run.err;
  const std::string html = Text("rapport.html");
  EXPECT_EQ(Count(html, "<section class=\"copie\">"), 3u);
  // In the class's table and on the pupil's page.
  EXPECT_EQ(Count(html, "Liste illisible : "), 4u);
  // All three belong to juste.lst; an unreadable list has no section to show.
  EXPECT_EQ(InlinePictures(html).size(), 3u);
  const std::string csv = Text("notes.csv");
  // The mark is 0 and the figures are left empty, so the row keeps its columns.
  EXPECT_NE(csv.find("\r\nabsente.lst;0;;;;;;;;;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\njuste.lst;20;100,00;oui;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\ndossier.lst;0;;;;;;;;;"), std::string::npos) << csv;
}

TEST_F(CorrigerTest, TellsTheIgnoredLinesOfTheAnswerToo) {
  const std::string answer = WriteText("corrige.lst", kAnswer + "Eroson\r\n");
  const testing::LotRun run = Corriger({answer, WriteText("juste.lst", kAnswer)});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "terravel-lot : « " + answer +
                         " » : ligne 5 ignorée : \"Eroson\" (ce n'est pas un événement connu)\n");
  // The line changes nothing: the pupil's list is still the answer.
  EXPECT_NE(Text("notes.csv").find("\r\njuste.lst;20;100,00;oui;"), std::string::npos);
}

TEST_F(CorrigerTest, TellsItsProgressForMoreThanAFewLists) {
  const std::string answer = WriteText("corrige.lst", kAnswer);
  // Five copies are graded in silence and six are announced one by one: the two sides of the
  // limit. The answer is not counted among them.
  for (const std::size_t copies : {5u, 6u}) {
    SCOPED_TRACE(copies);
    std::vector<std::string> lists{answer};
    for (std::size_t i = 0; i < copies; ++i) {
      lists.push_back(WriteText("copie" + std::to_string(i + 1) + ".lst", kAnswer));
    }
    const testing::LotRun run = Corriger(lists, false);
    EXPECT_EQ(run.code, 0);
    if (copies == 5) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_TRUE(run.err.starts_with("terravel-lot : copie 1 sur 6 : copie1.lst\n")) << run.err;
      EXPECT_NE(run.err.find("terravel-lot : copie 6 sur 6 : copie6.lst\n"), std::string::npos);
    }
    // Corriger was called without the table, so none may appear.
    EXPECT_FALSE(fs::exists(Path("notes.csv")));
    // Both passes write the same report, so the count also shows that the second replaced the
    // first.
    EXPECT_EQ(Count(Text("rapport.html"), "<section class=\"copie\">"), copies);
  }
}

TEST_F(CorrigerTest, TheReportAndTheTableAreWrittenBothOrNeither) {
  const std::string answer = WriteText("corrige.lst", kAnswer);
  const std::string copy = WriteText("copie.lst", kSedim + "\r\nCompression\r\n");
  // A folder cannot be replaced by a file, whether it is named for the table or for the report.
  fs::create_directory(Path("dossier"));
  // A plain open of a pipe for writing waits for a reader, and none comes here: a command that
  // opened it that way would hang the test.
  ASSERT_EQ(::mkfifo(Path("tube.csv").c_str(), 0600), 0);
  // Where one of the two cannot be written, the other stays as it was.
  const std::pair<std::string, std::string> kCases[] = {
      {Path("rapport.html"), Path("dossier")},
      {Path("rapport.html"), Path("tube.csv")},
      {Path("rapport.html"), Path("absent/notes.csv")},
      {Path("rapport.html"), Path(std::string(256, 'n') + ".csv")},
      {Path("absent/rapport.html"), Path("notes.csv")},
      {Path("dossier"), Path("notes.csv")},
  };
  // In the first four cases the table is at fault and the report could be written; in the last two
  // it is the reverse. The name of 256 letters and its extension make 260 bytes, over the 255 that
  // Linux file systems commonly allow.
  for (const auto& [report, csv] : kCases) {
    SCOPED_TRACE(report + " " + csv);
    // Both files are put back before each case, so one case cannot change what the next one starts
    // from.
    WriteText("rapport.html", "ancien rapport");
    WriteText("notes.csv", "anciennes notes");
    const std::vector<std::string> before = Entries(Folder());
    const testing::LotRun run = RunLot({"corriger", answer, copy, "--rapport", report, "--csv", csv,
                                        "--dossier", Folder().string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("terravel-lot : Impossible d'écrire le fichier"), std::string::npos)
        << run.err;
    EXPECT_EQ(Text("rapport.html"), "ancien rapport");
    EXPECT_EQ(Text("notes.csv"), "anciennes notes");
    // The same entries as before: a file made on the way to the failed write must not stay behind.
    EXPECT_EQ(Entries(Folder()), before);
  }
}

TEST_F(CorrigerTest, NamesCopiesApartAndShowsTheirNamesEscaped) {
  const std::string answer = WriteText("corrige.lst", kAnswer);
  for (const char* folder : {"d1", "d2", "d3"}) fs::create_directory(Path(folder));
  // A name that is no UTF-8, with an escape sequence and a carriage return that would rewrite
  // the terminal, beside two copies of one name in two folders.
  const std::string odd = "\xFF\x1B[2J\r\xC3\xA9l\xE8ve.lst";
  std::vector<std::string> lists{answer, WriteText("d1/dupont.lst", kAnswer),
                                 WriteText("d2/dupont.lst", kSedim + "\r\n"),
                                 WriteText("d3/" + odd, kAnswer)};
  // These bring the copies to six, the number from which the progress lines, and so the names,
  // appear on standard error.
  for (int i = 0; i < 3; ++i)
    lists.push_back(WriteText("autre" + std::to_string(i) + ".lst", kAnswer));
  const testing::LotRun run = Corriger(lists);
  EXPECT_EQ(run.code, 0) << run.err;
  // Each invalid or control byte becomes its escape in plain text. The "[2J" stays, harmless
  // without the byte that led it. The folder is not shown, as no other copy has this name.
  const std::string shown = "\\xFF\\x1B[2J\\x0Dél\\xE8ve.lst";
  EXPECT_NE(run.err.find("terravel-lot : copie 1 sur 6 : d1/dupont.lst\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("terravel-lot : copie 2 sur 6 : d2/dupont.lst\n"), std::string::npos);
  EXPECT_NE(run.err.find("terravel-lot : copie 3 sur 6 : " + shown + "\n"), std::string::npos)
      << run.err;
  const std::string html = Text("rapport.html");
  const std::string csv = Text("notes.csv");
  // The names reach the terminal, the page and the table, so all three are searched for the raw
  // bytes.
  for (const std::string* text : {&run.err, &html, &csv}) {
    EXPECT_EQ(text->find_first_of("\x1B\xFF\xE8"), std::string::npos);
    // A carriage return cannot be searched for alone, since the rows of the table end with one;
    // only the one that stood before the é is looked for.
    EXPECT_EQ(text->find("\r\xC3"), std::string::npos);
  }
  // c_str() gives the three elements one type, which a braced list needs; each is then copied into
  // a string.
  for (const std::string name : {"d1/dupont.lst", "d2/dupont.lst", shown.c_str()}) {
    EXPECT_NE(html.find("<h2>" + name + " — "), std::string::npos) << name;
    EXPECT_NE(csv.find("\r\n" + name + ";"), std::string::npos) << name;
  }
}

TEST_F(CorrigerTest, WritesNothingWhenItCannotStart) {
  const std::string answer = WriteText("corrige.lst", kAnswer);
  const std::string copy = WriteText("copie.lst", kAnswer);
  const std::string d = Folder().string();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string why;
  };
  // A command line that makes no sense gives 2, such as a missing option, an unknown level or one
  // file both read and written. A sound command whose answer or textures cannot be loaded gives 1,
  // as in the last two cases.
  const Case kCases[] = {
      {{"corriger", answer, "--rapport", Path("r.html"), "--dossier", d},
       2,
       "il faut le corrigé puis au moins une copie"},
      {{"corriger", answer, copy, "--dossier", d}, 2, "le rapport est obligatoire"},
      {{"corriger", answer, copy, "--rapport", copy, "--dossier", d},
       2,
       "serait à la fois lu et écrit"},
      {{"corriger", answer, copy, "--rapport", Path("r.html"), "--csv", answer, "--dossier", d},
       2,
       "serait à la fois lu et écrit"},
      {{"corriger", answer, copy, "--rapport", Path("r.html"), "--csv", Path("r.html"), "--dossier",
        d},
       2,
       "le rapport et les notes ont le même nom"},
      {{"corriger", "--niveau", "facile", answer, copy, "--rapport", Path("r.html"), "--dossier",
        d},
       2,
       "--niveau va avec --graine"},
      {{"corriger", "--graine", "7", "--rapport", Path("r.html"), "--dossier", d},
       2,
       "il faut au moins une copie"},
      {{"corriger", "--graine", "7", "--niveau", "Expert", copy, "--rapport", Path("r.html"),
        "--dossier", d},
       2,
       "niveau inconnu"},
      {{"corriger", answer, "-", "--rapport", Path("r.html"), "--dossier", d},
       2,
       "pas l'entrée standard"},
      {{"corriger", Path("absent.lst"), copy, "--rapport", Path("r.html"), "--dossier", d},
       1,
       "« " + Path("absent.lst") + " » : "},
      {{"corriger", answer, copy, "--rapport", Path("r.html"), "--dossier", Path("vide")},
       1,
       "Un ou plusieurs fichiers d'images sont absents"},
  };
  // Made before the entries are listed, so that the empty folder counts as there from the start.
  fs::create_directory(Path("vide"));
  const std::vector<std::string> before = Entries(Folder());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    const testing::LotRun run = RunLot(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    // Checked after each case, so even a report begun and then abandoned would show.
    EXPECT_EQ(Entries(Folder()), before);
  }
}

TEST_F(CorrigerTest, InEnglishGradesListsOfEitherLanguageAndWritesAnEnglishReport) {
  const std::string answer = WriteText("corrige.lst", kAnswer);
  const std::string french = WriteText("francais.lst", kSedim + "\r\nCompression\r\nErosion\r\n");
  const std::string english = WriteText("english.lst", "Sedimentation\nCompression\nErosion\n");
  // A named object, so that English lasts until the end of the test; a temporary would be gone
  // before the run.
  const testing::InLanguage in(Language::kEnglish);
  const testing::LotRun run = Corriger({answer, french, english});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const std::string html = Text("rapport.html");
  EXPECT_NE(html.find("<html lang=\"en\">"), std::string::npos);
  // Both lists are the same answer, told in English.
  const std::string missing = "An event is missing (Sedimentation) between step 2 and step 3.";
  // Once in the sentences of each pupil, once as the first difference.
  EXPECT_EQ(Count(html, missing), 4u) << html;
  EXPECT_EQ(Count(html, "Mark: <strong>13.33</strong> / 20"), 2u);
  // The French word for the mark must not remain anywhere in the page.
  EXPECT_EQ(html.find("Note"), std::string::npos);

  const std::string csv = Text("notes.csv");
  EXPECT_NE(csv.find("pupil;mark (out of 20);likeness (%);identical;"), std::string::npos) << csv;
  // English marks have a decimal point, and the semicolon still separates the columns.
  EXPECT_NE(csv.find("english.lst;13.33;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("francais.lst;13.33;"), std::string::npos) << csv;
}

}  // namespace
}  // namespace terravel::corriger_test
