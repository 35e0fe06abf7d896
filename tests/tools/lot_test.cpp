// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/lot.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/version.h"
#include "tests/support/fixtures.h"
#include "tests/tools/lot_runner.h"

namespace terravel::lot_test {
namespace {

using testing::Entries;
using testing::RunLot;
using testing::TempFolder;

// Checks how the batch tool answers its command line, by handing argument lists to RunLot and
// reading back the exit code and both output streams. Requests for help or the version must give
// 0, with their text on standard output and nothing on standard error. A wrong command line must
// give 2, with the reason on standard error and nothing on standard output. That last check works
// in a temporary folder whose entries are compared after each run.
TEST(Lot, HelpGoesToStandardOutputAndNamesEveryOptionOfItsCommand) {
  struct Case {
    std::vector<std::string> args;
    const char* usage;
    std::vector<const char*> options;
  };
  const Case kCases[] = {
      {{"--help"}, "Usage : terravel-lot COMMANDE", {"rendre", "comparer", "exercice", "corriger"}},
      {{"-h"}, "Usage : terravel-lot COMMANDE", {"rendre", "comparer", "exercice", "corriger"}},
      {{"rendre", "--help"}, "Usage : terravel-lot rendre", {"--dossier"}},
      {{"comparer", "-h"}, "Usage : terravel-lot comparer", {"--ecarts"}},
      {{"exercice", "--help"},
       "Usage : terravel-lot exercice",
       {"--graine", "--evenements", "--niveau", "--dossier", "facile", "moyen", "difficile",
        "expert"}},
      {{"corriger", "--help"},
       "Usage : terravel-lot corriger",
       {"--rapport", "--csv", "--dossier"}},
      // Help wins over the mistakes around it.
      {{"rendre", "--inconnue", "--help", "a"}, "Usage : terravel-lot rendre", {"--dossier"}},
  };
  for (const Case& c : kCases) {
    // Every row needs at least one argument for args[0] and back(); a row with just one shows it
    // twice, as in "--help --help".
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const testing::LotRun run = RunLot(c.args);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // The usage line has to open the text, while the options may stand anywhere in it.
    EXPECT_TRUE(run.out.starts_with(c.usage)) << run.out;
    for (const char* option : c.options) {
      EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
  }
}

TEST(Lot, VersionGoesToStandardOutputWithTheLicence) {
  const testing::LotRun run = RunLot({"--version"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  // The newline right after the version makes sure nothing else follows it on the first line.
  EXPECT_TRUE(run.out.starts_with(std::string("terravel-lot ") + kProgramVersion + "\n"))
      << run.out;
  EXPECT_NE(run.out.find("GPL version 3 ou ultérieure"), std::string::npos) << run.out;
}

TEST(Lot, AWrongCommandLineExitsWithTwoSaysWhyAndWritesNothing) {
  TempFolder folder;
  auto path = [&](const std::string& name) { return (folder.Path() / name).string(); };
  testing::WriteTextures(folder.Path());
  // The stream is a temporary, closed at the end of this statement, so the list is complete on
  // disk before any run reads it.
  std::ofstream(path("a.lst"), std::ios::binary) << "Compression\r\n";
  // Taken once the textures and the list are in place, so only what a run adds or removes shows
  // up.
  const std::vector<std::string> kept = Entries(folder.Path());
  const std::string d = folder.Path().string();
  const std::string l = path("l.lst");
  const std::string i = path("i.bmp");

  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // Each row expects its own reason. The clash of names must be found even when a path is spelled
  // another way (/./a.lst) or when the pictures to compare do not exist. For the seed, 4294967296
  // is one past the largest value allowed, and an empty text or trailing letters are refused as
  // well.
  const Case kCases[] = {
      {{}, "commande manquante"},
      {{"dessiner", l, i}, "commande inconnue : « dessiner »"},
      {{"rendre"}, "il faut une liste et une image"},
      {{"rendre", path("a.lst")}, "il faut une liste et une image"},
      {{"rendre", path("a.lst"), i, path("j.bmp")}, "il faut une liste et une image"},
      {{"rendre", path("a.lst"), i, "--couleur", "rouge"}, "option inconnue : --couleur"},
      {{"rendre", path("a.lst"), i, "-v"}, "option inconnue : -v"},
      {{"rendre", path("a.lst"), i, "--dossier"}, "l'option --dossier attend une valeur"},
      {{"rendre", path("a.lst"), i, "--dossier", d, "--dossier", d},
       "l'option --dossier est donnée deux fois"},
      {{"rendre", path("a.lst"), "-", "--dossier", d}, "« - » ne peut désigner"},
      {{"rendre", path("a.lst"), path("a.lst"), "--dossier", d}, "serait à la fois lu et écrit"},
      {{"rendre", path("a.lst"), d + "/./a.lst", "--dossier", d}, "serait à la fois lu et écrit"},
      {{"comparer", path("a.bmp")}, "il faut deux images"},
      {{"comparer", path("a.bmp"), path("b.bmp"), "--ecarts", path("b.bmp")},
       "serait à la fois lu et écrit"},
      {{"exercice", l, i}, "la graine est obligatoire"},
      {{"exercice", "--graine", "-1", l, i},
       "la graine doit être un nombre entier de 0 à 4294967295"},
      {{"exercice", "--graine", "4294967296", l, i}, "la graine doit être"},
      {{"exercice", "--graine", "12a", l, i}, "la graine doit être"},
      {{"exercice", "--graine", "", l, i}, "la graine doit être"},
      {{"exercice", "--graine", "1", "--evenements", "0", l, i},
       "au niveau moyen, le nombre d'événements doit être un nombre entier de 3 à 24"},
      {{"exercice", "--graine", "1", "--evenements", "100", l, i}, "le nombre d'événements"},
      {{"exercice", "--graine", "1", "--niveau", "Expert", l, i}, "niveau inconnu : « Expert »"},
      {{"exercice", "--graine", "1", l}, "il faut une liste et une image"},
      {{"exercice", "--graine", "1", l, l}, "serait à la fois lu et écrit"},
      {{"exercice", "--graine", "1", "-", i}, "« - » ne peut désigner"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    const testing::LotRun run = RunLot(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("terravel-lot : ")) << run.err;
    // `why` is only a part of the message, so a row can give just the words that tell its mistake
    // from the others.
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    // All rows share one snapshot: a file left behind by one run would make the following rows
    // fail too, so look at the first failure.
    EXPECT_EQ(Entries(folder.Path()), kept);
  }
}

}  // namespace
}  // namespace terravel::lot_test
