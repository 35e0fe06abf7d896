// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bmp.h"
#include "platform/error.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/labels.h"
#include "section/sedimentation.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::section_test {
namespace {

namespace fs = std::filesystem;
using testing::RecordingOutside;
using testing::TempFolder;
using Calls = std::vector<std::string>;

struct ResetSection : ::testing::Test {
  TempFolder dir;
  RecordingOutside outside;
  Section section{dir.Path()};

  void Reset(int w = 401, int h1 = 80) {
    testing::WriteTextures(dir.Path(), w, h1);
    section.Debut(outside);
  }
};

TEST_F(ResetSection, PaintsBackgroundAboveTheBaseLayer) {
  Reset(401, 80);
  const Bitmap couche1 = ReadBmpFile(dir.Path() / "Couche1.bmp");
  const Bitmap& picture = section.Observe.Picture();
  ASSERT_EQ(picture.Width(), 401);
  ASSERT_EQ(picture.Height(), 369);
  for (int y = 0; y < 369; ++y) {
    for (int x = 0; x < 401; ++x) {
      const Colour expected = y < 369 - 80 ? kBackground : couche1.Pixel(x, y - (369 - 80));
      ASSERT_EQ(picture.Pixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(section.annuler_enabled);
  EXPECT_EQ(section.Observe.brush_colour, kBackground);
  EXPECT_EQ(section.Observe.pen_colour, kBlack);
  EXPECT_TRUE(outside.calls.empty());
}

TEST_F(ResetSection, KeepsTheBottomRowsOfATallBaseLayer) {
  Reset(30, 400);
  const Bitmap couche1 = ReadBmpFile(dir.Path() / "Couche1.bmp");
  for (int y = 0; y < 369; ++y) {
    ASSERT_EQ(section.Observe.Pixels(5, y), couche1.Pixel(5, y + 31)) << y;
  }
}

TEST_F(ResetSection, ReadsTheTexturesAgainAndEndsTheRunWhenOneIsMissing) {
  Reset(40, 10);
  section.history.push_back(kErosion);
  section.annuler_enabled = true;
  // A new base layer on disk is read by the next reset.
  WriteBmpFile(dir.Path() / "Couche1.bmp", Bitmap(20, 5, kWhite));
  EffaceClick(section, outside);
  EXPECT_EQ(section.Observe.Picture().Width(), 20);
  EXPECT_EQ(section.Observe.Pixels(0, 368), kWhite);
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(section.annuler_enabled);

  // Couche3 garbage: Couche1 and Couche2 are read, the pictures after it keep what they held.
  WriteBmpFile(dir.Path() / "Couche2.bmp", Bitmap(7, 7, kWhite));
  std::ofstream(dir.Path() / "Couche3.bmp") << "not a picture";
  WriteBmpFile(dir.Path() / "Granit.bmp", Bitmap(9, 9, kWhite));
  const Bitmap granit_before = section.ImGranit;
  section.Debut(outside);
  EXPECT_EQ(outside.calls, (Calls{"ErrorBox " + std::string(kTexturesMissing), "Terminate"}));
  EXPECT_EQ(section.ImSedim2.Width(), 7);
  EXPECT_EQ(section.ImGranit, granit_before);
  EXPECT_EQ(section.Observe.Picture().Width(), 20);
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
}

TEST_F(ResetSection, WithNoTextureAtAllGivesAnEmptyPictureAndEndsTheRun) {
  section.Debut(outside);
  EXPECT_EQ(outside.calls, (Calls{"ErrorBox " + std::string(kTexturesMissing), "Terminate"}));
  EXPECT_TRUE(section.Observe.Picture().Empty());
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
}

TEST_F(ResetSection, FindsTexturesWhateverTheCaseOfTheirNames) {
  testing::WriteTextures(dir.Path(), 33, 10);
  fs::rename(dir.Path() / "Couche1.bmp", dir.Path() / "COUCHE1.BMP");
  section.Debut(outside);
  EXPECT_TRUE(outside.calls.empty());
  EXPECT_EQ(section.Observe.Picture().Width(), 33);
}

TEST_F(ResetSection, TextureWithNoPixelStillGivesItsSide) {
  // A base layer 401 pixels wide and no row high: the section is 401 wide, all background.
  testing::WriteTextures(dir.Path());
  WriteBmpFile(dir.Path() / "Couche1.bmp", Bitmap(401, 0));
  section.Debut(outside);
  EXPECT_TRUE(outside.calls.empty());
  const Bitmap& picture = section.Observe.Picture();
  ASSERT_EQ(picture.Width(), 401);
  ASSERT_EQ(picture.Height(), 369);
  EXPECT_EQ(std::count(picture.Pixels().begin(), picture.Pixels().end(), kBackground), 401 * 369);

  // A layer no column wide but 40 rows high: the sedimentation counts its 40 rows. The surface
  // lies 60 rows down, flat: 60 - 40 leaves too little water, whereas 60 - 0 would not.
  testing::WriteTextures(dir.Path(), 401, 369 - 60);
  WriteBmpFile(dir.Path() / "Couche2.bmp", Bitmap(0, 40));
  section.Debut(outside);
  EXPECT_EQ(section.ImSedim2.Width(), 0);
  EXPECT_EQ(section.ImSedim2.Height(), 40);
  const Bitmap before = section.Observe.Picture();
  SedimClick(section, outside);
  EXPECT_EQ(section.history, std::vector<std::string>{kSedimentation});
  EXPECT_EQ(section.Observe.Picture(), before);
  EXPECT_FALSE(section.annuler_enabled);
}

struct Undo : ResetSection {
  void SetUp() override { Reset(50, 20); }
  // What a command does around its change of the picture.
  void Event(Colour c) {
    section.SauveTempo();
    section.Observe.Picture().SetPixel(3, 3, c);
    section.history.push_back(kErosion);
  }
};

TEST_F(Undo, GivesBackThePictureBeforeTheLastEventOnly) {
  const Bitmap start = section.Observe.Picture();
  Event(1);
  const Bitmap after_first = section.Observe.Picture();
  EXPECT_TRUE(section.annuler_enabled);
  Event(2);
  AnnulerClick(section, outside);
  EXPECT_EQ(section.Observe.Picture(), after_first);
  EXPECT_EQ(section.history, (std::vector<std::string>{kSedimentation, kErosion}));
  EXPECT_FALSE(section.annuler_enabled);
  // Once only: a second undo, which the disabled button would not let through, changes nothing.
  outside.calls.clear();
  AnnulerClick(section, outside);
  EXPECT_EQ(section.Observe.Picture(), after_first);
  EXPECT_EQ(section.history, (std::vector<std::string>{kSedimentation, kErosion}));
  EXPECT_TRUE(outside.calls.empty());
  EXPECT_TRUE(outside.calls.empty());
  EXPECT_NE(after_first, start);
}

TEST_F(Undo, RefusesAMissingTruncatedOrGarbageSnapshotAndChangesNothing) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path&);
    const char* message;
  };
  // A snapshot that is there but holds other bytes than this window wrote is another window's.
  const Case cases[] = {
      {"deleted", [](const fs::path& p) { fs::remove(p); }, kUndoImpossible},
      {"truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 10); },
       kSnapshotReplaced},
      {"garbage", [](const fs::path& p) { std::ofstream(p) << "BMxxxxxxxxxxxxxxxxxxxxxxxx"; },
       kSnapshotReplaced},
  };
  for (const Case& c : cases) {
    Event(9);
    const Bitmap picture = section.Observe.Picture();
    const auto history = section.history;
    c.damage(dir.Path() / kSnapshotName);
    outside.calls.clear();
    AnnulerClick(section, outside);
    EXPECT_EQ(outside.calls, Calls{"PlainBox " + std::string(c.message)}) << c.name;
    EXPECT_EQ(section.Observe.Picture(), picture) << c.name;
    EXPECT_EQ(section.history, history) << c.name;
    EXPECT_FALSE(section.annuler_enabled) << c.name;
  }
}

// Two windows in one folder share its snapshot file: each undoes only its own events.
TEST_F(Undo, RefusesTheSnapshotAnotherWindowOfTheFolderWrote) {
  Section other(dir.Path());
  RecordingOutside other_outside;
  other.Debut(other_outside);
  CasseClick(other, other_outside);  // a picture of its own
  const Bitmap theirs_before = other.Observe.Picture();
  const auto their_history = other.history;
  const Bitmap mine_before = section.Observe.Picture();
  PlissaClick(section, outside);
  const Bitmap mine = section.Observe.Picture();
  const auto my_history = section.history;
  // The other window's event writes its snapshot over this one's.
  PlissaClick(other, other_outside);
  outside.calls.clear();
  AnnulerClick(section, outside);
  EXPECT_EQ(outside.calls, Calls{"PlainBox " + std::string(kSnapshotReplaced)});
  EXPECT_EQ(section.Observe.Picture(), mine);
  EXPECT_EQ(section.history, my_history);
  EXPECT_FALSE(section.annuler_enabled);
  // The other window's undo is whole, and so is this one's after an event of its own.
  other_outside.calls.clear();
  AnnulerClick(other, other_outside);
  EXPECT_TRUE(other_outside.calls.empty());
  EXPECT_EQ(other.Observe.Picture(), theirs_before);
  EXPECT_EQ(other.history, their_history);
  CasseClick(section, outside);
  outside.calls.clear();
  AnnulerClick(section, outside);
  EXPECT_TRUE(outside.calls.empty());
  EXPECT_EQ(section.Observe.Picture(), mine);
  EXPECT_EQ(section.history, my_history);
  EXPECT_NE(mine, mine_before);
}

// A snapshot that fails part way, as on a full disk, leaves the last one whole, on disk as in
// the window's memory: the undo still gives back its picture. The first snapshot makes the file,
// the second the spare kept beside it, the next ones write over the spare.
TEST(FailedSnapshot, LeavesTheUndoOfTheOneBefore) {
  for (int written = 1; written <= 3; ++written) {
    SCOPED_TRACE(std::to_string(written) + " snapshots before");
    TempFolder dir;
    testing::WriteTextures(dir.Path(), 50, 20);
    RecordingOutside outside;
    Section section(dir.Path());
    section.Debut(outside);
    Bitmap last_snapshot;
    for (int i = 0; i < written; ++i) {
      last_snapshot = section.Observe.Picture();
      section.SauveTempo();
      section.Observe.Picture().SetPixel(3, 3, static_cast<Colour>(10 + i));
      section.history.push_back(kErosion);
    }
    section.Observe.Picture().SetPixel(4, 4, 7);
    {
      const testing::ScopedFileSizeLimit limit(100);
      EXPECT_THROW(section.SauveTempo(), Error);
    }
    EXPECT_TRUE(section.annuler_enabled);
    AnnulerClick(section, outside);
    EXPECT_EQ(outside.calls, Calls{});
    EXPECT_EQ(section.Observe.Picture(), last_snapshot);
    EXPECT_EQ(section.history.size(), static_cast<std::size_t>(written));
  }
}

TEST_F(Undo, KeepsTheCanvasDrawingState) {
  Event(4);
  section.Observe.copy_mode = CopyMode::kSrcAnd;
  AnnulerClick(section, outside);
  EXPECT_EQ(section.Observe.copy_mode, CopyMode::kSrcAnd);
  EXPECT_EQ(section.Observe.brush_colour, kBackground);
}

// The snapshots' memory prepared at any point of a run changes nothing the run gives: after each
// step the same picture, history, undo state and calls outside, and the same files in the folder.
TEST(PreparedSnapshots, ChangeNeitherWhatTheEventsAndTheUndoGiveNorAnyFile) {
  struct Shown {
    Bitmap picture;
    std::vector<std::string> history;
    bool undo;
    Calls calls;
    bool operator==(const Shown&) const = default;
  };
  // The folder's files with their bytes; the name kept aside for the next snapshot is random.
  auto files = [](const fs::path& folder) {
    testing::FolderFiles found;
    for (auto& [name, bytes] : testing::FolderContents(folder)) {
      found[name.starts_with(".terravel-") ? ".terravel-" : name] = std::move(bytes);
    }
    return found;
  };
  constexpr int kSteps = 6;
  auto run = [&](int prepare_before) {
    TempFolder dir;
    testing::WriteTextures(dir.Path(), 50, 20);
    RecordingOutside outside;
    Section section(dir.Path());
    section.Debut(outside);
    // Two events and their undo, one more and its undo, then an undo the disabled button stops.
    const std::function<void()> steps[kSteps] = {
        [&] { SedimClick(section, outside); },   [&] { PlissaClick(section, outside); },
        [&] { AnnulerClick(section, outside); }, [&] { CasseClick(section, outside); },
        [&] { AnnulerClick(section, outside); }, [&] { AnnulerClick(section, outside); }};
    std::vector<Shown> shown;
    for (int i = 0; i < kSteps; ++i) {
      if (i == prepare_before) {
        const auto before = files(dir.Path());
        section.PrepareSnapshots();
        EXPECT_EQ(files(dir.Path()), before) << "prepared before step " << i;
      }
      outside.calls.clear();
      steps[i]();
      shown.push_back(
          {section.Observe.Picture(), section.history, section.annuler_enabled, outside.calls});
    }
    return std::make_pair(shown, files(dir.Path()));
  };
  const auto unprepared = run(-1);
  for (int prepare_before = 0; prepare_before < kSteps; ++prepare_before) {
    EXPECT_EQ(run(prepare_before), unprepared) << "prepared before step " << prepare_before;
  }
}

TEST_F(ResetSection, AFailedSnapshotLeavesTheUndoStateAsItWas) {
  Reset(12, 5);
  fs::create_directory(dir.Path() / kSnapshotName);  // in the way of the snapshot file
  for (bool enabled : {false, true}) {
    section.annuler_enabled = enabled;
    EXPECT_THROW(section.SauveTempo(), Error);
    EXPECT_EQ(section.annuler_enabled, enabled);
  }
}

}  // namespace
}  // namespace terravel::section_test
