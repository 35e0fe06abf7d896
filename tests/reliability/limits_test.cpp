// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of what the program reads, on each side: a file at the limit is taken whole, one
// pixel, byte or line more gives the command's own message, and nothing runs out of memory.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/event_list.h"
#include "files/picture_files.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/labels.h"
#include "section/section.h"
#include "section/sedimentation.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/fixtures.h"
#include "tests/support/recording_outside.h"

namespace terravel::limits_test {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;
using testing::BmpBuilder;
using testing::RecordingOutside;
using testing::TempFolder;

// A section whose model each case replaces. The import reads pictures by the rules of the
// undo, which takes back only its own snapshot.
class Limits : public ::testing::Test {
 protected:
  Limits() {
    testing::WriteTextures(folder_.Path(), 40, 80, 40, 20, 30);
    section_.Debut(outside_);
  }

  // The import of `model`, written to a file: whether it took it.
  bool ImportFrom(const std::vector<std::uint8_t>& model) {
    WriteFileReplacing(ModelPath(), model);
    return Import();
  }

  bool Import() {
    section_.Modele = Bitmap();
    outside_.calls.clear();
    outside_.dialog_answers.push_back(FileChoice{ModelPath(), false, false});
    Importermodle1Click(section_, outside_);
    if (outside_.calls.size() == 2) {
      EXPECT_EQ(outside_.calls[1], "ErrorBox " + std::string(kImportFailed));
      EXPECT_TRUE(section_.Modele.Empty());
      return false;
    }
    EXPECT_EQ(outside_.calls.size(), 1u);
    return true;
  }

  fs::path ModelPath() const { return folder_.Path() / "modele.bmp"; }

  TempFolder folder_;
  RecordingOutside outside_;
  Section section_{folder_.Path()};
};

// A picture of `width` x `height` pixels at 1 bit per pixel, the smallest file that holds it.
std::vector<std::uint8_t> TwoColourPicture(std::int32_t width, std::int32_t height) {
  BmpBuilder b;
  b.bits = 1;
  b.width = width;
  b.height = height;
  testing::Put(b.extra, 0x00123456, 4);
  testing::Put(b.extra, 0x00654321, 4);
  const std::size_t row_size = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  b.pixels.assign(row_size * static_cast<std::size_t>(std::abs(height)), 0x5A);
  return b.Build();
}

TEST_F(Limits, TheImportTakesAPictureAtEachSizeLimitAndRefusesOnePixelMore) {
  // The largest picture of 2^25 pixels has sides of 2^13 and 2^12.
  constexpr std::int32_t kLong = 8192;
  constexpr std::int32_t kShort = static_cast<std::int32_t>(kMaxBmpPixels / kLong);
  static_assert(std::int64_t{kLong} * kShort == kMaxBmpPixels);
  struct Case {
    std::int32_t width;
    std::int32_t height;  // negative: stored top row first
    bool taken;
  };
  const Case cases[] = {
      {kMaxBmpSide, 1, true},      {kMaxBmpSide + 1, 1, false}, {1, kMaxBmpSide, true},
      {1, kMaxBmpSide + 1, false}, {1, -kMaxBmpSide, true},     {1, -kMaxBmpSide - 1, false},
      {kLong, kShort, true},       {kLong, kShort + 1, false},  {kShort + 1, kLong, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
    EXPECT_EQ(ImportFrom(TwoColourPicture(c.width, c.height)), c.taken) << what;
    if (c.taken) {
      EXPECT_EQ(section_.Modele.Width(), c.width) << what;
      EXPECT_EQ(section_.Modele.Height(), std::abs(c.height)) << what;
    }
  }
}

TEST_F(Limits, TheImportTakesAFileOfTheLargestSizeAndRefusesOneByteMore) {
  // The largest picture at 32 bits per pixel, then bytes up to the size given.
  BmpBuilder b;
  b.bits = 32;
  b.width = 8192;
  b.height = static_cast<std::int32_t>(kMaxBmpPixels / b.width);
  const std::vector<std::uint8_t> headers = b.Build();
  ASSERT_LE(headers.size() + 4 * kMaxBmpPixels, kMaxBmpFileBytes);
  for (const std::size_t size : {kMaxBmpFileBytes, kMaxBmpFileBytes + 1}) {
    WriteFileReplacing(ModelPath(), headers);
    fs::resize_file(ModelPath(), size);  // zeros, sparse on disk
    EXPECT_EQ(Import(), size == kMaxBmpFileBytes) << size;
    if (size == kMaxBmpFileBytes) {
      EXPECT_EQ(section_.Modele.Width(), 8192) << size;
    }
  }
}

TEST_F(Limits, AListOfAsManyLinesAsTheHistoryHoldsLoadsOneMoreIsRefused) {
  const Bitmap reset_picture = section_.Observe.Picture();
  for (const std::size_t lines : {kLineListCapacity, kLineListCapacity + 1}) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) text += "?\r\n";
    const fs::path list = folder_.Path() / "longue.lst";
    WriteFileReplacing(list, std::vector<std::uint8_t>(text.begin(), text.end()));
    outside_.dialog_answers.push_back(FileChoice{list, false, false});
    outside_.calls.clear();
    Charger1Click(section_, outside_);
    if (lines == kLineListCapacity) {
      EXPECT_EQ(section_.history, std::vector<std::string>(lines, "?"));
      EXPECT_EQ(outside_.calls.size(), 3u);  // the dialog and the two cursors
    } else {
      ASSERT_EQ(outside_.calls.size(), 4u);
      EXPECT_EQ(outside_.calls[1], "InformationBox " + std::string(kLoadImpossible));
      EXPECT_EQ(section_.history, std::vector<std::string>{kSedimentation});
    }
    EXPECT_EQ(section_.Observe.Picture(), reset_picture) << lines;
  }
}

}  // namespace
}  // namespace terravel::limits_test
