// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/own_files.h"

#include <gtest/gtest.h>
#include <functional>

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

namespace terravel::own_files_test {
namespace {

namespace fs = std::filesystem;
using testing::FolderContents;
using testing::RecordingOutside;
using testing::TempFolder;

// A window on a folder with the program's data files, at its start: the snapshot is written only
// before the first event.
struct Window {
  Window() {
    testing::WriteTextures(Folder(), 60, 20, 10, 20, 20);
    for (const char* name :
         {"Sedime.Wav", "Plisse.Wav", "Casse.Wav", "Erode.Wav", "Granite.Wav", "GEOLOGIE.HLP"}) {
      const std::string text = std::string("contenu de ") + name;
      WriteFileReplacing(Folder() / name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    fs::create_directory(Folder() / "sous");
    fs::create_directory_symlink(".", Folder() / "ici");
    section.Debut(outside);
  }

  const fs::path& Folder() const { return folder.Path(); }

  TempFolder folder;
  RecordingOutside outside;
  Section section{folder.Path()};
};

void Nothing(Window&) {}
void FirstEvent(Window& w) {
  w.section.SauveTempo();
}

// Each way of naming one of the program's own files, with the file it is, and what the window
// has done before.
struct Naming {
  const char* chosen;
  const char* own;
  void (*make)(Window& w);
};

const Naming kNamings[] = {
    {"Couche1.bmp", "Couche1.bmp", Nothing},
    {"sous/../Granit.bmp", "Granit.bmp", Nothing},
    {"lien.wav", "Sedime.Wav",
     [](Window& w) { fs::create_symlink("Sedime.Wav", w.Folder() / "lien.wav"); }},
    {"copie.bmp", "Couche2.bmp",
     [](Window& w) { fs::create_hard_link(w.Folder() / "Couche2.bmp", w.Folder() / "copie.bmp"); }},
    {"GEOLOGIE.HLP", "GEOLOGIE.HLP", Nothing},
    {"Granite.Wav", "Granite.Wav", Nothing},
    {"Dernier.Bmp", "Dernier.Bmp", FirstEvent},
    // Names in other letter cases, of no file yet: the program would read them as its own, or
    // its snapshot would write over them.
    {"Dernier.Bmp", "Dernier.Bmp", Nothing},
    {"dernier.bmp", "Dernier.Bmp", Nothing},
    {"couche1.bmp", "Couche1.bmp", FirstEvent},
    {"GRANIT0.BMP", "Granit0.bmp", Nothing},
    {"sous/../erode.wav", "Erode.Wav", Nothing},
    {"ici/geologie.hlp", "GEOLOGIE.HLP", Nothing},
    // A file of its own, but under a name the program would take for its texture.
    {"COUCHE3.BMP", "Couche3.bmp",
     [](Window& w) {
       WriteFileReplacing(w.Folder() / "COUCHE3.BMP", std::vector<std::uint8_t>(4));
     }},
};

TEST(OwnFiles, TheExportAndTheSaveRefuseToWriteOverThemAndWriteNothing) {
  for (const Naming& n : kNamings) {
    Window w;
    n.make(w);
    const testing::FolderFiles before = FolderContents(w.Folder());
    using Command = std::function<void(Section&, Outside&)>;
    for (const auto& [command, dialog] :
         {std::pair{Command(ExporterImage1Click), FileDialogId::kSaveDialog1},
          std::pair{Command(Sauver1Click), FileDialogId::kSaveDialog2}}) {
      w.outside.calls.clear();
      w.outside.dialog_answers.push_back(FileChoice{w.Folder() / n.chosen});
      command(w.section, w.outside);
      ASSERT_EQ(w.outside.calls.size(), 2u) << n.chosen;
      EXPECT_EQ(w.outside.calls[0], "Dialog " + std::to_string(static_cast<int>(dialog)));
      EXPECT_EQ(w.outside.calls[1].rfind("ErrorBox ", 0), 0u) << w.outside.calls[1];
      EXPECT_NE(w.outside.calls[1].find(std::string("« ") + n.own + " »"), std::string::npos)
          << w.outside.calls[1];
      EXPECT_EQ(FolderContents(w.Folder()), before) << n.chosen;
    }
  }
}

TEST(OwnFiles, OtherNamesAreWrittenAsUsual) {
  // A name like a data file's in another folder, or one that only holds such a name, is a file
  // of its own.
  for (const char* name : {"coupe.bmp", "sous/Couche1.bmp", "sous/dernier.bmp", "Couche1.bmp.bmp",
                           "Mon Dernier.Bmp", "Erode.Wav.lst", "GEOLOGIE.HLP.txt", "Granit.bm"}) {
    for (const auto& command : {std::function<void(Section&, Outside&)>(ExporterImage1Click),
                                std::function<void(Section&, Outside&)>(Sauver1Click)}) {
      Window w;
      const testing::FolderFiles before = FolderContents(w.Folder());
      w.outside.dialog_answers.push_back(FileChoice{w.Folder() / name});
      command(w.section, w.outside);
      EXPECT_EQ(w.outside.calls.size(), 1u) << name;
      testing::FolderFiles after = FolderContents(w.Folder());
      EXPECT_EQ(after.erase(name), 1u) << name;
      EXPECT_EQ(after, before) << name;
      EXPECT_EQ(OwnFileAt(w.Folder() / name, w.Folder(), kDataFileNames), std::nullopt) << name;
    }
  }
  Window w;
  EXPECT_EQ(OwnFileAt(w.Folder() / "absent.bmp", w.Folder(), kDataFileNames), std::nullopt);
}

}  // namespace
}  // namespace terravel::own_files_test
