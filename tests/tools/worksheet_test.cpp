// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grading/html.h"
#include "grading/principles.h"
#include "platform/bmp.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "tests/support/fixtures.h"
#include "tests/tools/lot_runner.h"

namespace terravel::worksheet_test {
namespace {

namespace fs = std::filesystem;
using testing::Count;
using testing::Entries;
using testing::RunLot;

// A folder with the five textures, where the exercises and their worksheets are written.
class WorksheetTest : public ::testing::Test {
 protected:
  WorksheetTest() { testing::WriteTextures(Folder()); }

  const fs::path& Folder() const { return folder_.Path(); }
  std::string Path(const std::string& name) const { return (Folder() / name).string(); }

  // Puts the options before the output name, which comes last. Options --graine 7 with the name
  // fiche.html give: fiche --dossier FOLDER --graine 7 FOLDER/fiche.html.
  testing::LotRun Fiche(std::vector<std::string> options, const std::string& name) const {
    std::vector<std::string> args{"fiche", "--dossier", Folder().string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(Path(name));
    return RunLot(args);
  }
  std::string Text(const std::string& name) const {
    const std::vector<std::uint8_t> bytes = ReadFile(Path(name), 1 << 23);
    return {bytes.begin(), bytes.end()};
  }

  testing::TempFolder folder_;
};

// Runs exercice with the same options as fiche, and takes its answer list and model picture as the
// reference for the page. This relies on one seed giving one exercise in both commands.
TEST_F(WorksheetTest, HoldsTheExercisesModelABlankRowPerEventAndTheAnswerKeyOnAPageOfItsOwn) {
  // The first case gives no level and so covers the default; the others name one each.
  const struct {
    const char* seed;
    std::vector<std::string> level;  // as given on the command line
  } cases[] = {{"2026", {}}, {"7", {"--niveau", "facile"}}, {"3", {"--niveau", "difficile"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    std::vector<std::string> options{"--graine", c.seed};
    options.insert(options.end(), c.level.begin(), c.level.end());
    const testing::LotRun fiche = Fiche(options, "fiche.html");
    ASSERT_EQ(fiche.code, 0) << fiche.err;
    std::vector<std::string> args{"exercice", "--dossier", Folder().string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(Path("corrige.lst"));
    args.push_back(Path("modele.bmp"));
    ASSERT_EQ(RunLot(args).code, 0);
    const std::vector<std::string> answer = ReadLineListFile(Path("corrige.lst"));

    const std::string html = Text("fiche.html");
    // The page is cut where the key begins. Searches in the first part then cannot be satisfied by
    // the answers, nor searches in the key by the blank table.
    const std::size_t key = html.find("<div class=\"corrige\">");
    ASSERT_NE(key, std::string::npos);
    const std::string sheet = html.substr(0, key);
    const std::string corrige = html.substr(key);

    // The model of `exercice`, inline, and the legend of its symbols.
    EXPECT_NE(sheet.find("src=\"" + PngDataUri(ReadBmpFile(Path("modele.bmp"))) + "\""),
              std::string::npos);
    for (const char* symbol : {"grès", "calcaire", "argile", "granite", "faille"}) {
      EXPECT_NE(sheet.find(symbol), std::string::npos) << symbol;
    }
    EXPECT_NE(sheet.find("Reconstituez l'histoire géologique de cette coupe : classez les "
                         "événements du plus ancien au plus récent et nommez le principe qui "
                         "permet de dater chacun."),
              std::string::npos);
    EXPECT_NE(sheet.find(std::string("n° ") + c.seed), std::string::npos);
    // The base layers given in the first row, then one blank row per event, numbered on.
    EXPECT_NE(sheet.find("<td class=\"numero\">1</td><td>" + Cp1252ToUtf8(answer[0]) +
                         " (les couches de base)</td><td><i>Ligne donnée : commencez à la "
                         "ligne 2.</i></td>"),
              std::string::npos);
    // The base layers are given, so an answer of five entries leaves four blank rows. The given
    // row has text in its cells and does not match this pattern.
    EXPECT_EQ(Count(sheet, "<td></td><td></td></tr>"), answer.size() - 1);
    // Row numbers start at 1 and the given row has that one, so the blank rows run from 2 to the
    // number of entries.
    for (std::size_t i = 2; i <= answer.size(); ++i) {
      EXPECT_NE(sheet.find("<td class=\"numero\">" + std::to_string(i) + "</td><td></td>"),
                std::string::npos)
          << i;
    }
    // With five entries there must be no row 6, which would tell the pupil of an event that does
    // not exist.
    EXPECT_EQ(sheet.find("<td class=\"numero\">" + std::to_string(answer.size() + 1) + "<"),
              std::string::npos);

    // The key: every event of the answer in order, each with the layers that bound it under its
    // name and its principle beside.
    const std::vector<std::string> bounds = DatingBounds(answer);
    // Each search starts where the last one ended. This proves the order, and keeps an event that
    // occurs several times from matching an earlier row.
    std::size_t from = 0;
    for (std::size_t i = 0; i < answer.size(); ++i) {
      SCOPED_TRACE(answer[i]);
      // The cell is left open at the end, because the bounds follow the name inside the same cell.
      const std::string row =
          "<td class=\"numero\">" + std::to_string(i + 1) + "</td><td>" + Cp1252ToUtf8(answer[i]);
      const std::size_t at = corrige.find(row, from);
      ASSERT_NE(at, std::string::npos);
      ASSERT_FALSE(bounds[i].empty());
      // What lies between the label and the end of its cell must end with the bounds, escaped as
      // HTML.
      const std::size_t name_end = corrige.find("</td><td>", at + row.size());
      const std::string name = corrige.substr(at + row.size(), name_end - at - row.size());
      EXPECT_TRUE(
          name.ends_with("<br><span class=\"bornes\">" + HtmlEscaped(bounds[i]) + "</span>"))
          << name;
      const Principle* principle = PrincipleOf(answer[i]);
      ASSERT_NE(principle, nullptr);
      const std::size_t stated = corrige.find(HtmlEscaped(principle->statement), at);
      ASSERT_NE(stated, std::string::npos);
      // The statement has to come before the row closes; otherwise the search has found the same
      // principle in a later row.
      EXPECT_LT(stated, corrige.find("</tr>", at));
      from = stated;
    }

    // Laid out for A4, the key on a second page, and nothing outside the file.
    EXPECT_NE(html.find("size: A4"), std::string::npos);
    EXPECT_NE(html.find(".corrige { break-before: page;"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos);
    EXPECT_EQ(html.find("href="), std::string::npos);
    // The single src is the inline picture, so the page loads no other image.
    EXPECT_EQ(Count(html, "src=\""), 1u);

    // The same seed, the same worksheet.
    ASSERT_EQ(Fiche(options, "encore.html").code, 0);
    // Equal text also means that nothing which changes from run to run, such as the time, gets
    // into the page.
    EXPECT_EQ(Text("encore.html"), html);
  }
}

TEST_F(WorksheetTest, UsageMistakesAndMissingTexturesWriteNothing) {
  // Taken before any run, so a file created by any of the cases shows up as a difference.
  const std::vector<std::string> before = Entries(Folder());
  // Code 2 is for a command line that is wrong: no seed, a seed that is no number, an unknown
  // level, an option not accepted here, no output name, two of them, or a dash for it. Code 1 is
  // for a correct command whose work fails, here because the folder has no textures.
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"fiche", Path("f.html")}, 2},
      {{"fiche", "--graine", "x", Path("f.html")}, 2},
      {{"fiche", "--graine", "1", "--niveau", "moyenne", Path("f.html")}, 2},
      {{"fiche", "--graine", "1", "--evenements", "3", Path("f.html")}, 2},
      {{"fiche", "--graine", "1"}, 2},
      {{"fiche", "--graine", "1", Path("f.html"), Path("g.html")}, 2},
      {{"fiche", "--graine", "1", "-"}, 2},
      {{"fiche", "--graine", "1", "--dossier", Path("ailleurs"), Path("f.html")}, 1},
  };
  for (const auto& c : cases) {
    const testing::LotRun run = RunLot(c.args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(Entries(Folder()), before);
  }
  const testing::LotRun help = RunLot({"fiche", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("FICHE.html"), std::string::npos);
}

}  // namespace
}  // namespace terravel::worksheet_test
