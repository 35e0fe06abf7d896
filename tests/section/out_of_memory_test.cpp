// SPDX-License-Identifier: GPL-3.0-or-later
// A reset and an undo on a machine short of memory: a picture file too large to hold is one more
// file that cannot be read, with the command's own message, not an error report that leaves the
// reset half done; the undo needs no memory of its own.
#include <malloc.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bmp.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/labels.h"
#include "section/section.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::out_of_memory_test {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;
using testing::RecordingOutside;
using testing::ScopedAddressSpaceLimit;
using testing::TempFolder;

// Room enough for everything but the picture of HugePicture.
constexpr std::size_t kRoom = std::size_t{32} << 20;

// A few bytes that decode to the largest picture the reader takes: 128 MiB.
std::vector<std::uint8_t> HugePicture() {
  testing::BmpBuilder b;
  b.bits = 8;
  b.compression = 1;
  b.colours_used = 1;
  b.width = 8192;
  b.height = static_cast<std::int32_t>(kMaxBmpPixels / 8192);
  testing::Put(b.extra, 0x00405060, 4);
  b.pixels = {0, 1};
  return b.Build();
}

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::kAllocationsCanFail) {
      GTEST_SKIP() << "AddressSanitizer ends the process when an allocation fails";
    }
    ASSERT_EQ(DecodeBmp(HugePicture()).Width(), 8192) << "a picture the reader takes";
    testing::WriteTextures(dir_.Path(), 50, 20);
    section_.Debut(outside_);
  }

  TempFolder dir_;
  RecordingOutside outside_;
  Section section_{dir_.Path()};
};

TEST_F(OutOfMemory, AnUndoNeedsNoMemoryToTakeBackEvenTheLargestSnapshot) {
  // The window's own snapshot of the largest picture the reader takes, which the memory left
  // could not hold a second time: the undo reads it in chunks and takes back the picture kept
  // beside it.
  const Bitmap huge = DecodeBmp(HugePicture());
  section_.Observe.Picture() = huge;
  section_.SauveTempo();
  section_.Observe.Picture() = section_.ImSedim1;
  section_.history.push_back(kErosion);
  {
    const ScopedAddressSpaceLimit limit(kRoom);
    AnnulerClick(section_, outside_);
  }
  EXPECT_EQ(outside_.calls, Calls{});
  EXPECT_EQ(section_.Observe.Picture(), huge);
  EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(section_.annuler_enabled);
}

TEST_F(OutOfMemory, PreparedTheFirstTwoSnapshotsAndTheUndoNeedNoMemoryOfTheirOwn) {
  // A picture of 8 MiB, whose snapshot takes 6 MiB of bytes, with less room left than that: the
  // buffers and the copy of the picture prepared beforehand are the ones the events use.
  constexpr std::size_t kLessThanASnapshot = std::size_t{4} << 20;
  section_.Observe.Picture() = Bitmap(2048, 1024, 0x00405060);
  Bitmap after_first = section_.Observe.Picture();
  after_first.SetPixel(7, 7, 1);
  section_.PrepareSnapshots();
  {
    const ScopedAddressSpaceLimit limit(kLessThanASnapshot);
    for (const Colour c : {Colour{1}, Colour{2}}) {
      section_.SauveTempo();
      section_.Observe.Picture().SetPixel(7, 7, c);
      section_.history.push_back(kErosion);
    }
    AnnulerClick(section_, outside_);
  }
  EXPECT_EQ(outside_.calls, Calls{});
  EXPECT_EQ(section_.Observe.Picture(), after_first);
  EXPECT_EQ(section_.history, (std::vector<std::string>{kSedimentation, kErosion}));
  EXPECT_FALSE(section_.annuler_enabled);
}

TEST_F(OutOfMemory, AResetThatCannotHoldATextureSaysSoAndFinishes) {
  section_.history.push_back(kErosion);
  section_.annuler_enabled = true;
  const Bitmap reset_picture = section_.Observe.Picture();
  WriteFileReplacing(dir_.Path() / "Couche3.bmp", HugePicture());
  {
    const ScopedAddressSpaceLimit limit(kRoom);
    EffaceClick(section_, outside_);
  }
  EXPECT_EQ(outside_.calls, (Calls{"ErrorBox " + std::string(kTexturesMissing), "Terminate"}));
  EXPECT_EQ(section_.Observe.Picture(), reset_picture);
  EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
  EXPECT_FALSE(section_.annuler_enabled);
}

// A reset again decodes the textures into their own memory and lays the picture in its own: it
// needs no more memory than the largest file it reads, where a second picture would not fit.
TEST_F(OutOfMemory, AResetAgainNeedsNoMemoryButForTheFileItReads) {
  testing::WriteTextures(dir_.Path(), 2048, 20);
  section_.Debut(outside_);
  ASSERT_EQ(section_.Observe.Picture().Width(), 2048);
  const Bitmap reset_picture = section_.Observe.Picture();
  section_.history.push_back(kErosion);
  // The largest file, Couche3.bmp, holds 2.2 MiB; its picture and the section's, 2.9 MiB each.
  constexpr std::size_t kTheLargestFileAndABit = std::size_t{3} << 20;
  // Nor from what the heap keeps of the first reset's.
  ::malloc_trim(0);
  {
    const ScopedAddressSpaceLimit limit(kTheLargestFileAndABit);
    EffaceClick(section_, outside_);
  }
  EXPECT_EQ(outside_.calls, Calls{});
  EXPECT_EQ(section_.Observe.Picture(), reset_picture);
  EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
}

// The readers themselves report the lack of memory as their own failure, with its message, so
// that every caller has one failure to catch.
TEST_F(OutOfMemory, ThePictureAndListReadersReportItAsAFailureToRead) {
  const fs::path picture = dir_.Path() / "huge.bmp";
  WriteFileReplacing(picture, HugePicture());
  // The longest list: its lines take some 10 MiB once read, which no room at all can hold.
  const fs::path list = dir_.Path() / "long.lst";
  WriteLineListFile(list, std::vector<std::string>(kLineListCapacity, std::string(255, 'x')));
  const struct {
    const char* name;
    std::size_t room;
    std::function<void()> read;
  } kReads[] = {
      {"picture", kRoom, [&] { ReadBmpFile(picture); }},
      {"list", std::size_t{0}, [&] { ReadLineListFile(list); }},
  };
  for (const auto& r : kReads) {
    std::string message;
    // The memory the heap keeps from the writes above would hold the lines otherwise.
    ::malloc_trim(0);
    {
      const ScopedAddressSpaceLimit limit(r.room);
      try {
        r.read();
      } catch (const Error& error) {
        message = error.what();
      }
    }
    EXPECT_EQ(message, kReadOutOfMemory) << r.name;
  }
}

}  // namespace
}  // namespace terravel::out_of_memory_test
