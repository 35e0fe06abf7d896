// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/class_report.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "section/labels.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::class_report_test {
namespace {

const std::string kSedim = kSedimentation;

// A class graded from textures of its own folder.
class ClassReportTest : public ::testing::Test {
 protected:
  // As the section is started from this folder, the textures have to be there before Debut is
  // called.
  ClassReportTest() {
    testing::WriteTextures(folder_.Path());
    testing::RecordingOutside outside;
    reset_.Debut(outside);
  }

  // A grade as the grading gives it, with texts that a report must carry safely.
  static Grade SomeGrade() {
    // Filled by hand, so that the reports can be checked against known numbers without depending
    // on the grading: 1875 must come out as 18,75, and 1 differing pixel in 3 as a likeness of
    // 66,67 %.
    Grade grade;
    grade.chronology.mark.hundredths = 1875;
    grade.chronology.placed = 1;
    ChronologyError error;
    error.placement = Placement::kOption;
    error.step = 3;
    error.key_step = 3;
    error.sentence = "Étape 3 : bonne déformation, mauvaise intensité (« <b> »).";
    grade.chronology.errors = {error};
    // The first sentence belongs to step 3 and the second, about the whole list, to none.
    grade.chronology.sentences = {{error.sentence, 3}, {"La liste compte 1 événement.", {}}};
    grade.comparison.counted_pixels = 3;
    grade.comparison.differing_pixels = 1;
    grade.differences = testing::Patterned(2, 2, 2);
    // The ignored line contains the table's separator, so its cell has to be quoted.
    grade.ignored = {{3, "a;b"}};
    return grade;
  }

  // Goes with SomeGrade: the third line is the one that the grade lists as ignored. The picture is
  // 2 by 2 like the picture of differences, but has another pattern.
  ReplayedList Pupil() const {
    ReplayedList pupil;
    pupil.lines = {kSedim, kSedim, "a;b"};
    pupil.final_picture = testing::Patterned(2, 2, 3);
    return pupil;
  }

  // The key has two events after the base layer, so each is worth 10 of the 20 points.
  ClassReport Report(const std::string& title = "corrige.lst") const {
    return ClassReport(title, Replay(reset_, {kSedim, kSedim, kCompression}, true));
  }

  // Stands before reset_, which takes its path when it is built.
  testing::TempFolder folder_;
  Section reset_{folder_.Path()};
};

TEST(ShownName, KeepsUtf8AndEscapesEveryOtherByteAndEveryControl) {
  // Each byte that is refused is escaped on its own, as a backslash, an x and two capital
  // hexadecimal digits, so a broken sequence of two bytes gives two escapes. Well-formed sequences
  // of two, three and four bytes pass unchanged. Some literals are split because the letter after
  // an escape would otherwise be read as one more hexadecimal digit.
  const std::pair<std::string, std::string> kCases[] = {
      {"dupont.lst", "dupont.lst"},
      {"\xC3\xA9l\xC3\xA8ve \xE2\x82\xAC.lst", "\xC3\xA9l\xC3\xA8ve \xE2\x82\xAC.lst"},
      {"\xF0\x9F\x8C\x8B.lst", "\xF0\x9F\x8C\x8B.lst"},
      // Code page 1252, a lone continuation byte, a sequence cut short.
      {"\xE9l\xE8ve.lst", "\\xE9l\\xE8ve.lst"},
      {"a\x80"
       "b",
       "a\\x80b"},
      {"\xC3", "\\xC3"},
      {"\xE2\x82", "\\xE2\\x82"},
      // Overlong forms, a surrogate, beyond Unicode.
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      // What rewrites a terminal: escape, carriage return, DEL, a C1 control in UTF-8.
      {"\x1B[2Jnom\r", "\\x1B[2Jnom\\x0D"},
      {"a\x7F"
       "b\xC2\x9B"
       "c",
       "a\\x7Fb\\xC2\\x9Bc"},
      // The backslash, so that no name reads as another's escape.
      {"a\\x41", "a\\\\x41"},
  };
  for (const auto& [name, shown] : kCases) EXPECT_EQ(ShownName(name), shown) << shown;
}

TEST(CopyNames, TakeAsManyFoldersAsTellTheCopiesApart) {
  struct Case {
    std::vector<std::string> paths;
    std::vector<std::string> names;
  };
  // A name grows by one folder at a time, from the right, until no other copy has it. In the third
  // case adding "x" still leaves the two alike, so "4A" and "4B" are added as well. A name that is
  // unique from the start stays bare, as durand.lst does beside the two dupont.lst.
  const Case kCases[] = {
      {{"a/dupont.lst", "b/durand.lst"}, {"dupont.lst", "durand.lst"}},
      {{"d1/dupont.lst", "d2/dupont.lst", "d2/durand.lst"},
       {"d1/dupont.lst", "d2/dupont.lst", "durand.lst"}},
      {{"/classe/4A/x/dupont.lst", "/classe/4B/x/dupont.lst"},
       {"4A/x/dupont.lst", "4B/x/dupont.lst"}},
      {{"dupont.lst", "sous/dupont.lst"}, {"dupont.lst", "sous/dupont.lst"}},
      {{"./d1//dupont.lst", "d2/./dupont.lst"}, {"d1/dupont.lst", "d2/dupont.lst"}},
      // The same path twice cannot be told apart: it is shown whole.
      {{"d/dupont.lst", "d/dupont.lst"}, {"d/dupont.lst", "d/dupont.lst"}},
      {{"d1/\xE9.lst", "d2/\xE9.lst"}, {"d1/\\xE9.lst", "d2/\\xE9.lst"}},
  };
  for (const Case& c : kCases) EXPECT_EQ(CopyNames(c.paths), c.names) << c.names.front();
}

TEST_F(ClassReportTest, EscapesWhatPupilsNameAndTypeInTheHtml) {
  // The title, the name of a copy, the message of a failure and the sentences of the grade each
  // carry markup, so every way a text enters the page is tried.
  ClassReport report = Report("corrigé <1>.lst");
  report.AddGraded("l'élève & \"moi\" <script>.lst", reset_, Pupil(), SomeGrade());
  report.AddFailed("<absente>.lst", "Impossible d'ouvrir « <absente>.lst »");
  const std::string html = report.Html();
  // These searches cover the whole page, so the report's own markup must do without these tags
  // too.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<absente>"), std::string::npos);
  // The escaped forms are looked for as well, because a report that simply dropped the texts would
  // pass the searches above.
  EXPECT_NE(html.find("l'élève &amp; &quot;moi&quot; &lt;script&gt;.lst"), std::string::npos);
  EXPECT_NE(html.find("corrigé &lt;1&gt;.lst"), std::string::npos);
  EXPECT_NE(html.find("(« &lt;b&gt; »)"), std::string::npos);
  EXPECT_NE(html.find("(1 pixel différent sur 3 pixels de roche)"), std::string::npos);
  // Two of the three counted pixels agree: 200 / 3 rounded to two decimals, with a comma.
  EXPECT_NE(html.find("66,67 %"), std::string::npos);
}

TEST_F(ClassReportTest, ShowsTheClassFirstThenEachPupilWithTheListsSideBySide) {
  ClassReport report = Report("Exercice n° 7, niveau facile");
  // The same key as the report's own, replayed here because GradeList needs it to grade each list
  // before the list is added.
  const ReplayedList key = Replay(reset_, {kSedim, kSedim, kCompression}, true);
  const auto graded = [&](const std::string& name, std::vector<std::string> lines) {
    const ReplayedList pupil = Replay(reset_, std::move(lines), false);
    report.AddGraded(name, reset_, pupil, GradeList(key, pupil));
  };
  // With 10 points an event the marks are 20 for the right list, 10 for one missing event, and 0
  // for a missing event and an extra one. The list that could not be read counts as 0. The average
  // is 30 / 4 = 7.5, and the median of 0, 0, 10 and 20 is (0 + 10) / 2 = 5.
  graded("juste.lst", {kSedim, kSedim, kCompression});
  graded("oubli.lst", {kSedim, kCompression});
  graded("oubli2.lst", {kSedim, kCompression, kErosion});
  report.AddFailed("absente.lst", "Impossible d'ouvrir « absente.lst »");
  const std::string html = report.Html();
  // The class: the marks, the average and median of four, an unreadable list counting 0, and
  // the error two pupils made first.
  const std::size_t first_copy = html.find("<section class=\"copie\">");
  // Cut before the first copy, so that a text found here is known to stand on the page of the
  // class and not on a pupil's.
  const std::string class_page = html.substr(0, first_copy);
  EXPECT_NE(class_page.find("<h1>Exercice n° 7, niveau facile</h1>"), std::string::npos);
  EXPECT_NE(class_page.find(kMarkScale), std::string::npos);
  EXPECT_NE(class_page.find("Moyenne : <strong>7,5</strong> ; médiane : <strong>5</strong>"),
            std::string::npos)
      << class_page;
  EXPECT_NE(class_page.find("<li>Sédimentation (étape 2 du corrigé) oubliée : 2 élèves</li>"),
            std::string::npos)
      << class_page;
  EXPECT_NE(html.find("@page { size: A4"), std::string::npos);
  // A pupil's page: the mark, the lists side by side with the error marked in words, the
  // sentence, and the two sections at the first error.
  const std::size_t oubli = html.find("<h2>oubli.lst");
  ASSERT_NE(oubli, std::string::npos);
  // Limited to this pupil's section for the same reason: the other pupils have the same kinds of
  // rows and sentences.
  const std::string page = html.substr(oubli, html.find("</section>", oubli) - oubli);
  EXPECT_NE(page.find("Note : <strong>10</strong> / 20"), std::string::npos) << page;
  EXPECT_NE(page.find("<td></td><td></td><td>2. Sédimentation</td><td class=\"erreur\">✗ "
                      "manque</td>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<td>2</td><td>Compression</td><td>3. Compression</td>"), std::string::npos);
  EXPECT_NE(
      page.find("<li>Il manque un événement (Sédimentation) entre l'étape 1 et l'étape 2.</li>"),
      std::string::npos);
  // Both pictures are taken after step 2, where the lists part: the pupil has already folded while
  // the key has laid down another layer.
  EXPECT_NE(page.find("L'élève après l'étape 2"), std::string::npos);
  EXPECT_NE(page.find("Le corrigé après l'étape 2"), std::string::npos);
  // Four sections for three graded lists, because the list that failed gets its page too.
  EXPECT_EQ(testing::Count(html, "<section class=\"copie\">"), 4u);
  // French keeps the singular below 2.
  const std::size_t juste = html.find("<h2>juste.lst");
  ASSERT_NE(juste, std::string::npos);
  const std::string right = html.substr(juste, html.find("</section>", juste) - juste);
  EXPECT_NE(right.find("(0 pixel différent sur "), std::string::npos) << right;
}

TEST_F(ClassReportTest, WritesTheTableForAFrenchSpreadsheet) {
  ClassReport report = Report();
  report.AddGraded("dupont;1.lst", reset_, Pupil(), SomeGrade());
  report.AddFailed("martin.lst", "La liste dépasse 32767 lignes.");
  // The table begins with the UTF-8 mark, separates cells with semicolons, since the comma is the
  // decimal sign, and ends each row with CR LF. A cell with a semicolon or a quote is put in
  // quotes and its own quotes are doubled. A failed list has the mark 0, eight empty cells and
  // then the message, which keeps the eleven columns of the header.
  EXPECT_EQ(report.Csv(),
            "\xEF\xBB\xBF"
            "élève;note (sur 20);ressemblance (%);identique;pixels différents;pixels de "
            "roche;événements suivis;premier écart (étape);étapes;lignes non reconnues;erreur\r\n"
            "\"dupont;1.lst\";18,75;66,67;non;1;3;1;3;Étape 3 : bonne déformation, mauvaise "
            "intensité (« <b> »). La liste compte 1 événement.;\"ligne 3 ignorée : \"\"a;b\"\" (ce "
            "n'est pas un événement connu)\";\r\n"
            "martin.lst;0;;;;;;;;;La liste dépasse 32767 lignes.\r\n");
}

// The row after the header of a table of one pupil.
std::string PupilRow(const std::string& csv) {
  // Skips the header with its CR LF and returns the next row with its own. A lone CR inside a cell
  // does not end the row, because the pair is searched for.
  const std::size_t start = csv.find("\r\n") + 2;
  return csv.substr(start, csv.find("\r\n", start) + 2 - start);
}

TEST_F(ClassReportTest, ATextThatWouldBeAFormulaTakesAnApostropheInTheTable) {
  struct Case {
    const char* name;
    const char* cell;  // as the table writes it
  };
  // The apostrophe is set before a first character =, +, -, @, tab or CR, and the quoting comes
  // after it, so in a quoted cell the apostrophe stands inside the quotes. A CR calls for quotes
  // and a tab does not. A space before the sign is enough to leave the text as it is.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\").lst", "\"'=HYPERLINK(\"\"http://x\"\").lst\""},
      {"+33 6.lst", "'+33 6.lst"},
      {"-2+3.lst", "'-2+3.lst"},
      {"@SOMME(A1).lst", "'@SOMME(A1).lst"},
      {"\tdupont.lst", "'\tdupont.lst"},
      {"\rdupont.lst", "\"'\rdupont.lst\""},
      {"=1;2.lst", "\"'=1;2.lst\""},
      // Only the first character counts.
      {"dupont.lst", "dupont.lst"},
      {"a=b+c.lst", "a=b+c.lst"},
      {" =1.lst", " =1.lst"},
      {"'déjà.lst", "'déjà.lst"},
      {"2-1.lst", "2-1.lst"},
  };
  // Each text is tried in every column that can hold foreign words: the name, the sentences of the
  // grade and the message of a failure.
  for (const Case& c : cases) {
    ClassReport graded = Report();
    graded.AddGraded(c.name, reset_, Pupil(), SomeGrade());
    // The numbers and the program's texts beside it are as they were.
    EXPECT_EQ(PupilRow(graded.Csv()),
              std::string(c.cell) +
                  ";18,75;66,67;non;1;3;1;3;Étape 3 : bonne déformation, mauvaise intensité (« <b> "
                  "»). La liste compte 1 événement.;\"ligne 3 ignorée : \"\"a;b\"\" (ce n'est pas "
                  "un événement connu)\";\r\n")
        << c.name;
    // The sentences are replaced by the text under test while the error stays, so the column
    // before them still reads 3, which fixes the place to search.
    Grade told = SomeGrade();
    told.chronology.sentences = {{c.name, {}}};
    ClassReport feedback = Report();
    feedback.AddGraded("dupont.lst", reset_, Pupil(), told);
    EXPECT_NE(PupilRow(feedback.Csv()).find(std::string(";3;") + c.cell + ";\"ligne 3"),
              std::string::npos)
        << c.name;
    // Name and message are the same text here, so both ends of the row must be treated alike.
    ClassReport failed = Report();
    failed.AddFailed(c.name, c.name);
    EXPECT_EQ(PupilRow(failed.Csv()), std::string(c.cell) + ";0;;;;;;;;;" + c.cell + "\r\n")
        << c.name;
  }
}

}  // namespace
}  // namespace terravel::class_report_test
