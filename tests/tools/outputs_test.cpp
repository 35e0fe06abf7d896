// SPDX-License-Identifier: GPL-3.0-or-later
// What the batch tool writes: never over what it reads, its answer and model as one pair, and
// no more of standard input than of a list file.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"
#include "tests/tools/lot_runner.h"
#include "tools/lot.h"

namespace terravel::outputs_test {
namespace {

namespace fs = std::filesystem;
using testing::FolderContents;
using testing::RunLot;

// The textures in "textures", beside a list and an earlier exercise.
class Outputs : public ::testing::Test {
 protected:
  Outputs() {
    fs::create_directory(Textures());
    testing::WriteTextures(Textures());
    for (const char* name :
         {"Sedime.Wav", "Plisse.Wav", "Casse.Wav", "Erode.Wav", "Granite.Wav", "GEOLOGIE.HLP"}) {
      std::ofstream(Textures() / name) << "contenu de " << name;
    }
    std::ofstream(Path("l.lst"), std::ios::binary) << "S\xE9"
                                                      "dimentation\r\nCompression\r\n";
  }

  fs::path Textures() const { return folder_.Path() / "textures"; }
  std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }

  testing::TempFolder folder_;
};

TEST_F(Outputs, AnOutputThatIsAnInputIsAUsageErrorAndNothingIsWritten) {
  fs::create_symlink("textures/Granit0.bmp", Path("lien.bmp"));
  fs::create_hard_link(Textures() / "Erode.Wav", Path("copie.wav"));
  const std::string textures = Textures().string();
  const std::vector<std::vector<std::string>> runs = {
      {"rendre", Path("l.lst"), textures + "/Couche1.bmp"},
      {"rendre", Path("l.lst"), textures + "/../textures/./Couche3.bmp"},
      {"rendre", Path("l.lst"), Path("lien.bmp")},
      {"rendre", Path("l.lst"), Path("copie.wav")},
      {"rendre", Path("l.lst"), textures + "/GEOLOGIE.HLP"},
      // Names of no file yet, that the next run would read as its texture or sound.
      {"rendre", Path("l.lst"), textures + "/couche1.bmp"},
      {"rendre", Path("l.lst"), textures + "/../textures/GRANIT0.BMP"},
      {"exercice", "--graine", "3", textures + "/geologie.hlp", Path("modele.bmp")},
      {"corriger", Path("l.lst"), Path("l.lst"), "--rapport", Path("r.html"), "--csv",
       textures + "/casse.wav"},
      {"rendre", Path("l.lst"), Path("l.lst")},
      {"exercice", "--graine", "3", textures + "/Granit.bmp", Path("modele.bmp")},
      {"exercice", "--graine", "3", Path("corrige.lst"), textures + "/Couche2.bmp"},
      {"exercice", "--graine", "3", Path("corrige.lst"), textures + "/Plisse.Wav"},
      {"fiche", "--graine", "3", textures + "/GEOLOGIE.HLP"},
      {"corriger", Path("l.lst"), Path("l.lst"), "--rapport", Path("lien.bmp")},
      {"corriger", Path("l.lst"), Path("l.lst"), "--rapport", Path("r.html"), "--csv",
       textures + "/Casse.Wav"},
  };
  const testing::FolderFiles before = FolderContents(folder_.Path());
  for (std::vector<std::string> args : runs) {
    args.insert(args.end(), {"--dossier", textures});
    const testing::LotRun run = RunLot(args);
    EXPECT_EQ(run.code, kExitUsage) << args[2] << " " << args.back() << "\n" << run.err;
    EXPECT_NE(run.err.find("terravel-lot : "), std::string::npos) << run.err;
    EXPECT_EQ(FolderContents(folder_.Path()), before) << run.err;
  }
  // The same names, with the textures of another folder, are outputs like any other.
  const fs::path elsewhere = folder_.Path() / "ailleurs";
  fs::create_directory(elsewhere);
  testing::WriteTextures(elsewhere, 80, 30, 20, 20, 30);
  EXPECT_EQ(
      RunLot({"rendre", Path("l.lst"), Path("copie.wav"), "--dossier", elsewhere.string()}).code,
      kExitSuccess);
  EXPECT_EQ(
      RunLot({"rendre", Path("l.lst"), textures + "/couche1.bmp", "--dossier", elsewhere.string()})
          .code,
      kExitSuccess);
  // A name that only holds one of the folder's is a file of its own.
  EXPECT_EQ(
      RunLot({"rendre", Path("l.lst"), textures + "/Couche1.bmp.bmp", "--dossier", textures}).code,
      kExitSuccess);
}

TEST_F(Outputs, EveryOutputOfEveryCommandIsGuardedAsAUsageErrorAndNothingIsWritten) {
  // Two pictures to compare, made before anything is watched.
  for (const char* name : {"a.bmp", "b.bmp"}) {
    ASSERT_EQ(RunLot({"rendre", Path("l.lst"), Path(name), "--dossier", Textures().string()}).code,
              kExitSuccess);
  }
  // Without --dossier the textures come from the installed folder, here "textures": its own
  // files, in any case, present or not, and links to them, are refused as outputs.
  const std::string t = Textures().string() + "/";
  fs::create_symlink("textures/Granit0.bmp", Path("lien.bmp"));
  fs::create_symlink("textures/granit.BMP", Path("lien-vers-rien.bmp"));
  fs::create_directory(Path("sous-dossier"));
  const std::string kOutputs[] = {t + "Couche1.bmp",
                                  t + "couche2.BMP",
                                  t + "Dernier.Bmp",
                                  t + "DERNIER.bmp",
                                  t + "geologie.hlp",
                                  Path("lien.bmp"),
                                  Path("lien-vers-rien.bmp"),
                                  "",
                                  Path("sous-dossier/"),
                                  t,
                                  t + ".",
                                  "-"};
  using Place = std::function<std::vector<std::string>(const std::string&)>;
  const std::pair<const char*, Place> kCommands[] = {
      {"rendre",
       [&](const std::string& o) {
         return std::vector<std::string>{"rendre", Path("l.lst"), o};
       }},
      {"comparer --ecarts",
       [&](const std::string& o) {
         return std::vector<std::string>{"comparer", Path("a.bmp"), Path("b.bmp"), "--ecarts", o};
       }},
      {"exercice, its list",
       [&](const std::string& o) {
         return std::vector<std::string>{"exercice", "--graine", "3", o, Path("modele.bmp")};
       }},
      {"exercice, its model",
       [&](const std::string& o) {
         return std::vector<std::string>{"exercice", "--graine", "3", Path("corrige.lst"), o};
       }},
      {"fiche",
       [&](const std::string& o) {
         return std::vector<std::string>{"fiche", "--graine", "3", o};
       }},
      {"corriger --rapport",
       [&](const std::string& o) {
         return std::vector<std::string>{"corriger", Path("l.lst"), Path("l.lst"), "--rapport", o};
       }},
      {"corriger --csv",
       [&](const std::string& o) {
         return std::vector<std::string>{
             "corriger", Path("l.lst"), Path("l.lst"), "--rapport", Path("r.html"), "--csv", o};
       }},
  };
  const testing::FolderFiles before = FolderContents(folder_.Path());
  for (const auto& [command, place] : kCommands) {
    for (const std::string& output : kOutputs) {
      const testing::LotRun run = RunLot(place(output), "", Textures());
      EXPECT_EQ(run.code, kExitUsage) << command << " « " << output << " »\n" << run.err;
      EXPECT_NE(run.err.find("Aide : « terravel-lot "), std::string::npos) << run.err;
      EXPECT_EQ(FolderContents(folder_.Path()), before) << command << " « " << output << " »";
    }
  }
}

TEST_F(Outputs, TheExerciseWritesItsAnswerAndModelAsAPair) {
  const std::string textures = Textures().string();
  auto exercise = [&](int seed) {
    return RunLot({"exercice", "--graine", std::to_string(seed), "--dossier", textures,
                   Path("corrige.lst"), Path("modele.bmp")});
  };
  ASSERT_EQ(exercise(1).code, kExitSuccess);
  const testing::FolderFiles first = FolderContents(folder_.Path());
  {
    // Room for the list, not for the picture: neither is replaced.
    const testing::ScopedFileSizeLimit limit(2000);
    const testing::LotRun run = exercise(2);
    EXPECT_EQ(run.code, kExitFailure);
    EXPECT_NE(run.err.find("modele.bmp"), std::string::npos) << run.err;
  }
  EXPECT_EQ(FolderContents(folder_.Path()), first);

  // Runs at once on the same names leave the answer of the model that is there.
  std::vector<std::thread> runs;
  for (int seed = 10; seed < 16; ++seed) {
    runs.emplace_back([&, seed] {
      for (int round = 0; round < 3; ++round) {
        const testing::LotRun run = exercise(seed + 100 * round);
        EXPECT_EQ(run.code, kExitSuccess) << run.err;
      }
    });
  }
  for (std::thread& run : runs) run.join();
  ASSERT_EQ(RunLot({"rendre", Path("corrige.lst"), Path("rendu.bmp"), "--dossier", textures}).code,
            kExitSuccess);
  EXPECT_EQ(ReadFile(Path("rendu.bmp"), 1 << 22), ReadFile(Path("modele.bmp"), 1 << 22));
}

// Standard input that never ends, as "< /dev/zero" gives.
class EndlessZeros : public std::streambuf {
 public:
  std::size_t Given() const { return given_; }

 protected:
  int_type underflow() override {
    setg(zeros_, zeros_, zeros_ + sizeof zeros_);
    given_ += sizeof zeros_;
    return traits_type::to_int_type(zeros_[0]);
  }

 private:
  char zeros_[1 << 16] = {};
  std::size_t given_ = 0;
};

TEST_F(Outputs, StandardInputIsReadNoFurtherThanAListFile) {
  EndlessZeros zeros;
  std::istream in(&zeros);
  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string> args{"rendre", "-", Path("coupe.bmp"), "--dossier",
                                      Textures().string()};
  EXPECT_EQ(Lot(args, in, out, err), kExitFailure);
  EXPECT_EQ(err.str(),
            "terravel-lot : Chargement impossible\n"
            "terravel-lot : l'entrée standard : La liste dépasse 134213632 octets.\n");
  EXPECT_FALSE(fs::exists(Path("coupe.bmp")));
  // It stopped at the limit of a list file, not at the end of the input.
  EXPECT_LE(zeros.Given(), kLineListMaxBytes + 2 * (1 << 16));
}

}  // namespace
}  // namespace terravel::outputs_test
