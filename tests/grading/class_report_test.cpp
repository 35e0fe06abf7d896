// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/class_report.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace terravel {
namespace {

// A grade as the grading gives it, with texts that a report must carry safely.
Grade SomeGrade() {
  Grade grade;
  grade.comparison.counted_pixels = 3;
  grade.comparison.differing_pixels = 1;
  grade.differences = testing::Patterned(2, 2, 2);
  grade.feedback.following = 1;
  grade.feedback.departing = 2;
  grade.feedback.text = "Le 1er événement suit le modèle ; le 2e (« <b> ») s'en écarte.";
  grade.ignored = {{3, "a;b"}};
  return grade;
}

TEST(ClassReport, EscapesWhatPupilsNameAndTypeInTheHtml) {
  ClassReport report("corrigé <1>.lst", testing::Patterned(2, 2, 1));
  report.AddGraded("l'élève & \"moi\" <script>.lst", testing::Patterned(2, 2, 3), SomeGrade());
  report.AddFailed("<absente>.lst", "Impossible d'ouvrir « <absente>.lst »");
  const std::string html = report.Html();
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<absente>"), std::string::npos);
  EXPECT_NE(html.find("l'élève &amp; &quot;moi&quot; &lt;script&gt;.lst"), std::string::npos);
  EXPECT_NE(html.find("corrigé &lt;1&gt;.lst"), std::string::npos);
  EXPECT_NE(html.find("(« &lt;b&gt; »)"), std::string::npos);
  EXPECT_NE(html.find("66,67 %"), std::string::npos);
}

TEST(ClassReport, WritesTheTableForAFrenchSpreadsheet) {
  ClassReport report("corrige.lst", testing::Patterned(2, 2, 1));
  report.AddGraded("dupont;1.lst", testing::Patterned(2, 2, 3), SomeGrade());
  report.AddFailed("martin.lst", "La liste dépasse 32767 lignes.");
  EXPECT_EQ(report.Csv(),
            "\xEF\xBB\xBF"
            "élève;ressemblance (%);identique;pixels différents;pixels de roche;événements "
            "suivis;premier écart (ligne);étapes;lignes non reconnues;erreur\r\n"
            "\"dupont;1.lst\";66,67;non;1;3;1;3;\"Le 1er événement suit le modèle ; le 2e "
            "(« <b> ») s'en écarte.\";\"ligne 3 ignorée : \"\"a;b\"\" (ce n'est pas un événement "
            "connu)\";\r\n"
            "martin.lst;;;;;;;;;La liste dépasse 32767 lignes.\r\n");
}

// The row after the header of a table of one pupil.
std::string PupilRow(const std::string& csv) {
  const std::size_t start = csv.find("\r\n") + 2;
  return csv.substr(start, csv.find("\r\n", start) + 2 - start);
}

TEST(ClassReport, ATextThatWouldBeAFormulaTakesAnApostropheInTheTable) {
  struct Case {
    const char* name;
    const char* cell;  // as the table writes it
  };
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
  for (const Case& c : cases) {
    ClassReport graded("corrige.lst", testing::Patterned(2, 2, 1));
    graded.AddGraded(c.name, testing::Patterned(2, 2, 3), SomeGrade());
    // The numbers and the program's texts beside it are as they were.
    EXPECT_EQ(PupilRow(graded.Csv()),
              std::string(c.cell) +
                  ";66,67;non;1;3;1;3;\"Le 1er événement suit le modèle ; le 2e (« <b> ») s'en "
                  "écarte.\";\"ligne 3 ignorée : \"\"a;b\"\" (ce n'est pas un événement "
                  "connu)\";\r\n")
        << c.name;
    Grade told = SomeGrade();
    told.feedback.text = c.name;
    ClassReport feedback("corrige.lst", testing::Patterned(2, 2, 1));
    feedback.AddGraded("dupont.lst", testing::Patterned(2, 2, 3), told);
    EXPECT_NE(PupilRow(feedback.Csv()).find(std::string(";3;") + c.cell + ";\"ligne 3"),
              std::string::npos)
        << c.name;
    ClassReport failed("corrige.lst", testing::Patterned(2, 2, 1));
    failed.AddFailed(c.name, c.name);
    EXPECT_EQ(PupilRow(failed.Csv()), std::string(c.cell) + ";;;;;;;;;" + c.cell + "\r\n")
        << c.name;
  }
}

}  // namespace
}  // namespace terravel
