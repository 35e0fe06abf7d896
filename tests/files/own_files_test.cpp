#include "files/own_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/event_list.h"
#include "files/picture_files.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

class OwnFiles : public ::testing::Test {
 protected:
  OwnFiles() {
    testing::WriteTextures(folder_.Path());
    section_.Debut(outside_);
    fs::create_directory(folder_.Path() / "sous-dossier");
    fs::create_directory_symlink(folder_.Path(), other_.Path() / "lien");
  }

  // The export and the list save, each answered with `name`.
  void Export(const fs::path& name) {
    outside_.dialog_answers.push_back(FileChoice{name});
    ExporterImage1Click(section_, outside_);
  }
  void Save(const fs::path& name) {
    outside_.dialog_answers.push_back(FileChoice{name});
    Sauver1Click(section_, outside_);
  }

  testing::TempFolder folder_;
  testing::TempFolder other_;
  Section section_{folder_.Path()};
  testing::RecordingOutside outside_;
};

TEST_F(OwnFiles, ExportAndSaveRefuseToWriteOverTheProgramsFilesAndWriteNothing) {
  const fs::path& folder = folder_.Path();
  // Each data file by its name, in another case, and through other paths to the folder; the
  // ones not there yet (the snapshot before the first event, the sounds, the help) as well.
  const std::vector<fs::path> targets = {folder / "Couche1.bmp",
                                         folder / "couche2.BMP",
                                         folder / "Couche3.bmp",
                                         folder / "Granit.bmp",
                                         folder / "GRANIT0.BMP",
                                         folder / "Sedime.Wav",
                                         folder / "plisse.wav",
                                         folder / "Casse.Wav",
                                         folder / "Erode.Wav",
                                         folder / "Granite.Wav",
                                         folder / "GEOLOGIE.HLP",
                                         folder / "dernier.bmp",
                                         folder / "sous-dossier" / ".." / "Couche1.bmp",
                                         other_.Path() / "lien" / "Granit.bmp"};
  for (const fs::path& target : targets) {
    SCOPED_TRACE(target);
    const fs::path file = FindFile(folder, target.filename().string());
    std::error_code ec;
    const Bytes before = fs::exists(file, ec) ? ReadFile(file, 1 << 24) : Bytes{};
    EXPECT_THROW(Export(target), Error);
    EXPECT_THROW(Save(target), Error);
    EXPECT_EQ(fs::exists(file, ec) ? ReadFile(file, 1 << 24) : Bytes{}, before);
  }
  // Nothing was written beside the textures, and no file left half-written.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 6);
}

TEST_F(OwnFiles, TheRefusalSaysWhyInFrenchAndNamesTheFile) {
  try {
    Export(folder_.Path() / "Couche1.bmp");
    FAIL() << "written";
  } catch (const Error& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("« Couche1.bmp »"), std::string::npos) << text;
    EXPECT_NE(text.find("Rien n'a été écrit"), std::string::npos) << text;
  }
}

TEST_F(OwnFiles, TheSameNamesElsewhereAndOtherNamesHereAreWritten) {
  for (const fs::path& target :
       {other_.Path() / "Couche1.bmp", folder_.Path() / "sous-dossier" / "GEOLOGIE.HLP",
        folder_.Path() / "Couche1.bmp.bak", folder_.Path() / "Couche1"}) {
    SCOPED_TRACE(target);
    EXPECT_NO_THROW(Export(target));
    EXPECT_EQ(ReadBmpFile(target), section_.Observe.Picture());
    EXPECT_NO_THROW(Save(target));
    EXPECT_EQ(ReadLineListFile(target), section_.history);
  }
}

}  // namespace
}  // namespace terravel
