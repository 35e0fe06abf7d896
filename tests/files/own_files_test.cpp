#include "files/own_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/event_list.h"
#include "files/picture_files.h"
#include "platform/file_io.h"
#include "section/section.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel {
namespace {

namespace fs = std::filesystem;
using Contents = std::map<std::string, std::vector<std::uint8_t>>;
using testing::RecordingOutside;
using testing::TempFolder;

// Every file of the folder with its bytes, links as the bytes they lead to.
Contents FolderContents(const fs::path& folder) {
  Contents contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (fs::is_regular_file(entry.path())) {
      contents[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path(), 1 << 22);
    }
  }
  return contents;
}

// A folder with the program's data files and a snapshot, as the window has it.
class OwnFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteTextures(Folder(), 60, 20, 10, 20, 20);
    for (const char* name :
         {"Sedime.Wav", "Plisse.Wav", "Casse.Wav", "Erode.Wav", "Granite.Wav", "GEOLOGIE.HLP"}) {
      const std::string text = std::string("contenu de ") + name;
      WriteFileReplacing(Folder() / name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    fs::create_directory(Folder() / "sous");
    section_.Debut(outside_);
    section_.SauveTempo();
  }

  const fs::path& Folder() const { return folder_.Path(); }

  TempFolder folder_;
  RecordingOutside outside_;
  Section section_{folder_.Path()};
};

// Each way of naming one of the program's own files, with the file it is.
struct Naming {
  const char* chosen;
  const char* own;
  void (*make)(const fs::path& folder);
};

const Naming kNamings[] = {
    {"Couche1.bmp", "Couche1.bmp", [](const fs::path&) {}},
    {"sous/../Granit.bmp", "Granit.bmp", [](const fs::path&) {}},
    {"lien.wav", "Sedime.Wav",
     [](const fs::path& f) { fs::create_symlink("Sedime.Wav", f / "lien.wav"); }},
    {"copie.bmp", "Couche2.bmp",
     [](const fs::path& f) { fs::create_hard_link(f / "Couche2.bmp", f / "copie.bmp"); }},
    {"GEOLOGIE.HLP", "GEOLOGIE.HLP", [](const fs::path&) {}},
    {"Granite.Wav", "Granite.Wav", [](const fs::path&) {}},
    {"Dernier.Bmp", "Dernier.Bmp", [](const fs::path&) {}},
};

TEST_F(OwnFiles, TheExportAndTheSaveRefuseToWriteOverThemAndWriteNothing) {
  const std::string open = "Dialog ";
  for (const Naming& n : kNamings) {
    n.make(Folder());
    const Contents before = FolderContents(Folder());
    for (const auto& [command, dialog] :
         {std::pair{&ExporterImage1Click, FileDialogId::kSaveDialog1},
          std::pair{&Sauver1Click, FileDialogId::kSaveDialog2}}) {
      outside_.calls.clear();
      outside_.dialog_answers.push_back(FileChoice{Folder() / n.chosen});
      command(section_, outside_);
      ASSERT_EQ(outside_.calls.size(), 2u) << n.chosen;
      EXPECT_EQ(outside_.calls[0], "Dialog " + std::to_string(static_cast<int>(dialog)));
      EXPECT_EQ(outside_.calls[1].rfind("ErrorBox ", 0), 0u) << outside_.calls[1];
      EXPECT_NE(outside_.calls[1].find(std::string("« ") + n.own + " »"), std::string::npos)
          << outside_.calls[1];
      EXPECT_EQ(FolderContents(Folder()), before) << n.chosen;
    }
  }
}

TEST_F(OwnFiles, OtherNamesAreWrittenAsUsual) {
  // A name like a data file's in another folder, or in other letter cases beside it, is a
  // file of its own.
  for (const char* name : {"coupe.bmp", "sous/Couche1.bmp", "COUCHE1.BMP"}) {
    outside_.calls.clear();
    outside_.dialog_answers.push_back(FileChoice{Folder() / name});
    ExporterImage1Click(section_, outside_);
    EXPECT_EQ(outside_.calls.size(), 1u) << name;
    EXPECT_TRUE(fs::exists(Folder() / name)) << name;
    EXPECT_EQ(SameFileAs(Folder() / name, Folder(), kDataFileNames), std::nullopt) << name;
  }
  EXPECT_EQ(SameFileAs(Folder() / "absent.bmp", Folder(), kDataFileNames), std::nullopt);
}

}  // namespace
}  // namespace terravel
