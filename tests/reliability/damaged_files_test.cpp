// SPDX-License-Identifier: GPL-3.0-or-later
// The files the program reads, each damaged in every way a disk or a user can damage it: the
// textures at a reset, the snapshot at an undo, a model at its import. Each gives its message and
// leaves the section usable; none crashes, waits or loses what is on screen.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/picture_files.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "section/labels.h"
#include "section/section.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/event_commands.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::damaged_files_test {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;
using testing::BmpBuilder;
using testing::kEventCommands;
using testing::RecordingOutside;
using testing::TempFolder;

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Puts a damaged file at `path`, where a good picture file was.
struct Damage {
  const char* name;
  void (*make)(const fs::path& path);
  // Whether a write can replace it, as every snapshot does. A folder is in the way for good; a
  // FIFO nobody reads, a link to itself and a link into a folder that takes no file are
  // refused, since a write goes through links and into FIFOs.
  bool replaceable = true;
};

const Damage kDamages[] = {
    {"missing", [](const fs::path& p) { fs::remove(p); }},
    {"a folder",
     [](const fs::path& p) {
       fs::remove(p);
       fs::create_directory(p);
     },
     false},
    {"a named pipe nobody writes to",
     [](const fs::path& p) {
       fs::remove(p);
       ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
     },
     false},
    {"a link to itself",
     [](const fs::path& p) {
       fs::remove(p);
       fs::create_symlink(p.filename(), p);
     },
     false},
    {"a link to nothing",
     [](const fs::path& p) {
       fs::remove(p);
       fs::create_symlink("gone", p);
     }},
    {"a file that cannot be read from its start",
     [](const fs::path& p) {
       fs::remove(p);
       fs::create_symlink("/proc/self/mem", p);
     },
     false},
    {"text",
     [](const fs::path& p) {
       const std::string list = std::string(kSedimentation) + "\r\nErosion\r\n";
       WriteFileReplacing(p, std::vector<std::uint8_t>(list.begin(), list.end()));
     }},
    {"the header cut",
     [](const fs::path& p) { WriteFileReplacing(p, Cut(ReadFile(p, kMaxBmpFileBytes), 30)); }},
    {"the last byte missing",
     [](const fs::path& p) {
       const auto bytes = ReadFile(p, kMaxBmpFileBytes);
       WriteFileReplacing(p, Cut(bytes, bytes.size() - 1));
     }},
    {"half the pixels missing",
     [](const fs::path& p) {
       const auto bytes = ReadFile(p, kMaxBmpFileBytes);
       WriteFileReplacing(p, Cut(bytes, 54 + (bytes.size() - 54) / 2));
     }},
    {"a later header",
     [](const fs::path& p) {
       BmpBuilder b;
       b.header = 108;
       b.pixels.assign(16, 7);
       WriteFileReplacing(p, b.Build());
     }},
    {"too wide a picture",
     [](const fs::path& p) {
       BmpBuilder b;
       b.width = kMaxBmpSide + 1;
       b.height = 1;
       WriteFileReplacing(p, b.Build());
     }},
    {"a compression of another kind",
     [](const fs::path& p) {
       BmpBuilder b;
       b.compression = 4;
       b.pixels.assign(16, 7);
       WriteFileReplacing(p, b.Build());
     }},
};

constexpr const char* kTextureNames[] = {"Couche1.bmp", "Couche2.bmp", "Couche3.bmp",  "Granit.bmp",
                                         "Granit0.bmp", "Filon.bmp",   "Corneenne.bmp"};
constexpr int kTextureCount = static_cast<int>(std::size(kTextureNames));

Bitmap* Texture(Section& section, int index) {
  Bitmap* const textures[] = {&section.ImSedim1,   &section.ImSedim2,  &section.ImSedim3,
                              &section.ImGranit,   &section.ImGranit0, &section.ImFilon,
                              &section.ImCorneenne};
  return textures[index];
}

TEST(DamagedTexture, EndsTheRunAfterAResetWithTheTexturesReadBeforeIt) {
  for (int damaged = 0; damaged < kTextureCount; ++damaged) {
    for (const Damage& damage : kDamages) {
      const std::string what = std::string(kTextureNames[damaged]) + ", " + damage.name;
      TempFolder folder;
      RecordingOutside outside;
      Section section(folder.Path());
      testing::WriteTextures(folder.Path(), 30, 10, 5, 8, 6);
      section.Debut(outside);
      Section before = section;
      // Other textures on disk, each read again by the reset until the damaged one.
      testing::WriteTextures(folder.Path(), 40, 12, 7, 9, 5);
      std::vector<Bitmap> on_disk;
      for (const char* name : kTextureNames) on_disk.push_back(ReadBmpFile(folder.Path() / name));
      damage.make(folder.Path() / kTextureNames[damaged]);

      EffaceClick(section, outside);
      EXPECT_EQ(outside.calls, (Calls{"ErrorBox " + std::string(kTexturesMissing), "Terminate"}))
          << what;
      for (int i = 0; i < kTextureCount; ++i) {
        EXPECT_EQ(*Texture(section, i),
                  i < damaged ? on_disk[static_cast<std::size_t>(i)] : *Texture(before, i))
            << what << ": texture " << i;
      }
      // The reset went on with what it had.
      EXPECT_EQ(section.Observe.Picture().Width(), section.ImSedim1.Width()) << what;
      EXPECT_EQ(section.Observe.Picture().Height(), kSectionHeight) << what;
      EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation}) << what;
      EXPECT_FALSE(section.annuler_enabled) << what;
    }
  }
}

// A section after one event, its snapshot on disk.
class DamagedSnapshot : public ::testing::Test {
 protected:
  DamagedSnapshot() {
    testing::WriteTextures(folder_.Path(), 60, 80, 40, 30, 50);
    section_.Debut(outside_);
  }

  fs::path Snapshot() const { return folder_.Path() / kSnapshotName; }

  TempFolder folder_;
  RecordingOutside outside_;
  Section section_{folder_.Path()};
};

TEST_F(DamagedSnapshot, IsRefusedByTheUndoWhichChangesNothing) {
  for (const Damage& damage : kDamages) {
    EffaceClick(section_, outside_);
    SedimClick(section_, outside_);
    ASSERT_TRUE(section_.annuler_enabled);
    const Bitmap after_event = section_.Observe.Picture();
    damage.make(Snapshot());
    outside_.calls.clear();

    // A file that reads, but holds other bytes than this window wrote, is another window's.
    bool reads = true;
    try {
      ReadFile(Snapshot(), kMaxBmpFileBytes);
    } catch (const Error&) {
      reads = false;
    }
    AnnulerClick(section_, outside_);
    EXPECT_EQ(outside_.calls,
              Calls{"PlainBox " + std::string(reads ? kSnapshotReplaced : kUndoImpossible)})
        << damage.name;
    EXPECT_EQ(section_.Observe.Picture(), after_event) << damage.name;
    EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, kSedimentation}))
        << damage.name;
    EXPECT_FALSE(section_.annuler_enabled) << damage.name;

    // The next event writes a good snapshot over the damaged one, and its undo works.
    if (!damage.replaceable) {
      EXPECT_THROW({ PlissaClick(section_, outside_); }, Error) << damage.name;
      EXPECT_EQ(section_.Observe.Picture(), after_event) << damage.name;
      fs::remove(Snapshot());
      continue;
    }
    PlissaClick(section_, outside_);
    AnnulerClick(section_, outside_);
    EXPECT_EQ(section_.Observe.Picture(), after_event) << damage.name;
    EXPECT_EQ(section_.history.size(), 2u) << damage.name;
  }
}

TEST(DamagedModel, IsRefusedByTheImportWhichKeepsThePreviousModel) {
  TempFolder folder;
  RecordingOutside outside;
  Section section(folder.Path());
  const Bitmap model = testing::Patterned(7, 5, 3);
  section.Modele = model;
  const fs::path path = folder.Path() / "modele.bmp";
  for (const Damage& damage : kDamages) {
    WriteBmpFile(path, testing::Patterned(9, 4, 2));
    damage.make(path);
    outside.calls.clear();
    outside.dialog_answers.push_back(FileChoice{path, false, false});
    Importermodle1Click(section, outside);
    EXPECT_EQ(outside.calls,
              (Calls{"Dialog " + std::to_string(static_cast<int>(FileDialogId::kOpenDialog2)),
                     "ErrorBox " + std::string(kImportFailed)}))
        << damage.name;
    EXPECT_EQ(section.Modele, model) << damage.name;
    fs::remove_all(path);
  }
}

TEST_F(DamagedSnapshot, OfNoBytesIsAnotherWindowsAndAnEmptyPictureSurvivesEveryCommand) {
  SedimClick(section_, outside_);
  const Bitmap after_event = section_.Observe.Picture();
  WriteFileReplacing(Snapshot(), {});
  outside_.calls.clear();
  AnnulerClick(section_, outside_);
  EXPECT_EQ(outside_.calls, Calls{"PlainBox " + std::string(kSnapshotReplaced)});
  EXPECT_EQ(section_.Observe.Picture(), after_event);

  // What an empty snapshot would have given, an empty picture, is one every command survives.
  EffaceClick(section_, outside_);
  section_.Observe.Picture() = Bitmap();
  for (const auto& command : kEventCommands) {
    outside_.dialogue_mode = true;
    command.click(section_, outside_);
    EXPECT_TRUE(section_.Observe.Picture().Empty()) << command.name;
  }
  // Only the operations that need no surface ran.
  EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, "Compression", "Distension",
                                                        "Faille inverse", "Basculement"}));
  // The snapshot of the empty picture is an empty picture again.
  AnnulerClick(section_, outside_);
  EXPECT_TRUE(section_.Observe.Picture().Empty());
  EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, "Compression", "Distension",
                                                        "Faille inverse"}));

  EffaceClick(section_, outside_);
  EXPECT_EQ(section_.Observe.Picture().Width(), 60);
}

}  // namespace
}  // namespace terravel::damaged_files_test
