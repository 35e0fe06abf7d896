// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on a real file system that refuses their writes: a read-only folder, a full disk.
// A command whose write fails ends with the error report and changes nothing; the file it was
// replacing stays whole and no temporary file is left behind.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/event_list.h"
#include "files/picture_files.h"
#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "section/labels.h"
#include "section/section.h"
#include "tests/support/event_commands.h"
#include "tests/support/fixtures.h"
#include "tests/support/private_mounts.h"
#include "tests/support/recording_outside.h"

namespace terravel::file_system_faults_test {
namespace {

namespace fs = std::filesystem;
using testing::FolderContents;
using testing::kEventCommands;
using testing::RecordingOutside;
using testing::ScopedTmpfs;
using testing::TempFolder;

constexpr int kWidth = 120;
// Room for the textures, two snapshots, an export and some lists.
constexpr std::size_t kFileSystemBytes = std::size_t{1} << 20;

// What a failed command must leave as it was.
struct State {
  Bitmap picture;
  std::vector<std::string> history;
  bool annuler_enabled;
  testing::FolderFiles folder;

  friend bool operator==(const State&, const State&) = default;
};

// A section whose folder is a small file system of its own.
class FileSystemFault : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why_not = testing::EnterPrivateMounts()) GTEST_SKIP() << *why_not;
    mount_.emplace(folder_.Path(), kFileSystemBytes);
    testing::WriteTextures(folder_.Path(), kWidth, 80, 40, 60, 100);
    section_.Debut(outside_);
    ASSERT_TRUE(outside_.calls.empty());
  }

  State Now() const {
    return {section_.Observe.Picture(), section_.history, section_.annuler_enabled,
            FolderContents(folder_.Path())};
  }

  // A reset, then one event when `with_undo`, so that a snapshot is there to keep; gives the
  // picture from before that event.
  Bitmap Start(bool with_undo) {
    EffaceClick(section_, outside_);
    Bitmap before_event = section_.Observe.Picture();
    if (with_undo) PlissaClick(section_, outside_);
    EXPECT_EQ(section_.annuler_enabled, with_undo);
    outside_.calls.clear();
    return before_event;
  }

  // Runs `command`, which must fail with an error naming `file` and `reason`, and leave `before`
  // as it was.
  template <typename Command>
  void ExpectFailure(Command command, const std::string& file, const std::string& reason,
                     const State& before, const std::string& what) {
    try {
      command();
      ADD_FAILURE() << what << ": the command succeeded";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(file), std::string::npos) << what << ": " << message;
      EXPECT_NE(message.find(reason), std::string::npos) << what << ": " << message;
    }
    EXPECT_TRUE(Now() == before) << what;
  }

  // An event command that failed under the hourglass gave the arrow back for the error report.
  void ExpectTheArrow(const std::string& what) {
    ASSERT_FALSE(outside_.calls.empty()) << what;
    EXPECT_EQ(outside_.calls.back(), "NormalCursor") << what;
  }

  // An undo that follows gives back the picture of the snapshot that was kept.
  void ExpectTheKeptSnapshotRestores(const Bitmap& before_last_event, const std::string& what) {
    const std::vector<std::string> history = section_.history;
    AnnulerClick(section_, outside_);
    EXPECT_EQ(section_.Observe.Picture(), before_last_event) << what;
    EXPECT_EQ(section_.history, std::vector<std::string>(history.begin(), history.end() - 1))
        << what;
  }

  void Answer(const fs::path& name) {
    outside_.dialog_answers.push_back(FileChoice{name, false, false});
  }

  TempFolder folder_;
  std::optional<ScopedTmpfs> mount_;
  RecordingOutside outside_;
  Section section_{folder_.Path()};
};

TEST_F(FileSystemFault, EveryEventCommandStopsAtItsSnapshotInAReadOnlyFolder) {
  for (bool with_undo : {false, true}) {
    for (const auto& command : kEventCommands) {
      const std::string what = std::string(command.name) + (with_undo ? " after an event" : "");
      mount_->SetReadOnly(false);
      const Bitmap before_event = Start(with_undo);
      mount_->SetReadOnly(true);
      const State before = Now();
      ExpectFailure([&] { command.click(section_, outside_); }, kSnapshotName, "lecture seule",
                    before, what);
      ExpectTheArrow(what);
      if (with_undo) ExpectTheKeptSnapshotRestores(before_event, what);
    }
  }
  // A spare that the read-only folder kept from being written over or removed is written over
  // once the folder is writable again, not left beside a new one at every snapshot.
  std::size_t temporaries = 0;
  for (const auto& entry : fs::directory_iterator(folder_.Path())) {
    if (IsTemporaryName(entry.path().filename().string())) ++temporaries;
  }
  EXPECT_LE(temporaries, 1u);
}

TEST_F(FileSystemFault, WhatOnlyReadsStillWorksInAReadOnlyFolder) {
  const Bitmap before_event = section_.Observe.Picture();
  PlissaClick(section_, outside_);
  const std::string list = std::string(kSedimentation) + "\r\nDistension forte\r\n";
  WriteFileReplacing(folder_.Path() / "cours.lst",
                     std::vector<std::uint8_t>(list.begin(), list.end()));
  mount_->SetReadOnly(true);
  outside_.calls.clear();

  ExpectTheKeptSnapshotRestores(before_event, "undo");
  EffaceClick(section_, outside_);
  EXPECT_TRUE(outside_.calls.empty()) << "the textures were read";
  Answer(folder_.Path() / "cours.lst");
  Charger1Click(section_, outside_);
  EXPECT_EQ(section_.history.size(), 2u);
  const std::string open_dialog =
      "Dialog " + std::to_string(static_cast<int>(FileDialogId::kOpenDialog1));
  EXPECT_EQ(outside_.calls, (std::vector<std::string>{open_dialog, "BusyCursor", "NormalCursor"}));

  // The saves are refused: nothing written, the list on disk whole.
  const State before = Now();
  Answer(folder_.Path() / "cours.lst");
  ExpectFailure([&] { Sauver1Click(section_, outside_); }, "cours.lst", "lecture seule", before,
                "save");
  Answer(folder_.Path() / "coupe.bmp");
  ExpectFailure([&] { ExporterImage1Click(section_, outside_); }, "coupe.bmp", "lecture seule",
                before, "export");
}

// How much room a full disk leaves: none, or less than the file needs, so that the write stops
// part way.
constexpr std::size_t kRoomLeft[] = {0, 32 * 1024};

TEST_F(FileSystemFault, ASnapshotThatDoesNotFitStopsTheCommandAndKeepsThePreviousOne) {
  for (std::size_t left : kRoomLeft) {
    for (const auto& command : kEventCommands) {
      const std::string what = std::string(command.name) + ", " + std::to_string(left) + " left";
      fs::remove(folder_.Path() / "filler");
      const Bitmap before_event = Start(true);
      // Without the snapshot before the last, kept to be written over, the next snapshot needs
      // room of its own.
      for (const auto& entry : fs::directory_iterator(folder_.Path())) {
        if (IsTemporaryName(entry.path().filename().string())) fs::remove(entry.path());
      }
      mount_->FillUp(left);
      const State before = Now();
      ExpectFailure([&] { command.click(section_, outside_); }, kSnapshotName, "plus de place",
                    before, what);
      ExpectTheArrow(what);
      ExpectTheKeptSnapshotRestores(before_event, what);
    }
  }
}

TEST_F(FileSystemFault, ASnapshotWrittenOverTheOneBeforeTheLastNeedsNoRoom) {
  for (const auto& command : kEventCommands) {
    fs::remove(folder_.Path() / "filler");
    Start(true);
    Start(true);
    mount_->FillUp(0);
    const Bitmap before_event = section_.Observe.Picture();
    command.click(section_, outside_);
    EXPECT_TRUE(section_.annuler_enabled) << command.name;
    // At this width the reverse fault's plane lies beyond the picture's left edge: it changes
    // nothing, and is recorded as every possible event is.
    if (command.click != FailleInverseClick) {
      EXPECT_NE(section_.Observe.Picture(), before_event) << command.name;
    }
    ExpectTheKeptSnapshotRestores(before_event, command.name);
  }
}

TEST_F(FileSystemFault, AnExportThatDoesNotFitLeavesThePreviousPictureWhole) {
  PlissaClick(section_, outside_);
  for (std::size_t left : kRoomLeft) {
    fs::remove(folder_.Path() / "filler");
    // An earlier export, of the picture before the event.
    WriteBmpFile(folder_.Path() / "coupe.bmp", Bitmap(kWidth, kSectionHeight, kWhite));
    mount_->FillUp(left);
    const State before = Now();
    for (const char* name : {"coupe.bmp", "autre.bmp"}) {
      const std::string what = std::string(name) + ", " + std::to_string(left) + " left";
      Answer(folder_.Path() / name);
      ExpectFailure([&] { ExporterImage1Click(section_, outside_); }, name, "plus de place", before,
                    what);
    }
  }
}

TEST_F(FileSystemFault, AListThatDoesNotFitLeavesThePreviousListWhole) {
  // A history longer than the room left, so that the write can start.
  for (int i = 0; i < 3000; ++i) section_.history.emplace_back("Compression forte");
  const std::string old_list = std::string(kSedimentation) + "\r\nErosion\r\n";
  for (std::size_t left : kRoomLeft) {
    fs::remove(folder_.Path() / "filler");
    WriteFileReplacing(folder_.Path() / "cours.lst",
                       std::vector<std::uint8_t>(old_list.begin(), old_list.end()));
    mount_->FillUp(left);
    const State before = Now();
    for (const char* name : {"cours.lst", "nouveau.lst"}) {
      const std::string what = std::string(name) + ", " + std::to_string(left) + " left";
      Answer(folder_.Path() / name);
      ExpectFailure([&] { Sauver1Click(section_, outside_); }, name, "plus de place", before, what);
    }
  }
}

}  // namespace
}  // namespace terravel::file_system_faults_test
