// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grading/comparison.h"
#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/png.h"
#include "tests/support/fixtures.h"
#include "tests/tools/lot_runner.h"
#include "tools/lot.h"

namespace terravel::compare_test {
namespace {

using testing::Patterned;
using testing::RunLot;
using testing::TempFolder;

// Five columns by four rows, so the last pixel is (4, 3). The tests take it as the first of the
// two pictures and derive the second from it.
const Bitmap kPicture = Patterned(5, 4, 3);

// `picture` with the colour of each listed pixel changed.
Bitmap Changed(Bitmap picture, const std::vector<Point>& pixels) {
  // Flipping the lowest bit gives a different colour whatever the pixel held. A point listed twice
  // would get its first colour back.
  for (const Point& p : pixels) picture.SetPixel(p.x, p.y, picture.Pixel(p.x, p.y) ^ 1);
  return picture;
}

// The top `height` rows of `picture`.
Bitmap Top(const Bitmap& picture, int height) {
  // `height` must not exceed the height of `picture`, since the loop reads that many rows from it.
  Bitmap part(picture.Width(), height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < part.Width(); ++x) part.SetPixel(x, y, picture.Pixel(x, y));
  }
  return part;
}

// Pictures written into a folder of their own, compared by the command.
class ComparerTest : public ::testing::Test {
 protected:
  // Gives the path back so that a call can stand inside an argument list: the file is written
  // before RunLot starts. A name used again replaces the earlier picture.
  std::string Write(const std::string& name, const Bitmap& picture) const {
    WriteBmpFile(Path(name), picture);
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }

  // GoogleTest builds a new fixture for each test, so the tests can all use names such as a.bmp
  // without meeting.
  TempFolder folder_;
};

TEST_F(ComparerTest, ExitsLikeCmpAndPrintsTheReport) {
  const std::string a = Write("a.bmp", kPicture);
  struct Case {
    const char* name;
    Bitmap b;
    int code;
  };
  // The changed pixel is the last of the last row, which a comparison stopping one row or column
  // early would miss. The third picture equals the first over three rows and differs only in
  // lacking the fourth.
  const Case kCases[] = {
      {"identical", kPicture, 0},
      {"one pixel apart", Changed(kPicture, {{4, 3}}), 1},
      {"of another size", Top(kPicture, 3), 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::LotRun run = RunLot({"comparer", a, Write("b.bmp", c.b)});
    EXPECT_EQ(run.code, c.code);
    // The expected text comes from the library's own Report, with the pictures in the order of the
    // command line, so a change of wording there needs none here.
    EXPECT_EQ(run.out, Report(Compare(kPicture, c.b)));
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ComparerTest, WritesThePictureOfTheDifferencesWhenAskedEvenForIdenticalPictures) {
  const std::string a = Write("a.bmp", kPicture);
  // The identical picture goes first: the file of the differences must exist although the exit
  // code is 0. The second pass then has to replace that file.
  for (const Bitmap& b : {kPicture, Changed(kPicture, {{0, 0}})}) {
    const testing::LotRun run =
        RunLot({"comparer", a, Write("b.bmp", b), "--ecarts", Path("ecarts.bmp")});
    EXPECT_EQ(run.code, b == kPicture ? 0 : 1);
    EXPECT_EQ(ReadBmpFile(Path("ecarts.bmp")), DifferencePicture(kPicture, b));
  }
}

TEST_F(ComparerTest, WritesThePictureOfTheDifferencesInPngWhenItsNameSaysSo) {
  const Bitmap b = Changed(kPicture, {{1, 1}});
  const testing::LotRun run = RunLot(
      {"comparer", Write("a.bmp", kPicture), Write("b.bmp", b), "--ecarts", Path("ecarts.png")});
  EXPECT_EQ(run.code, 1);
  // The encoded bytes are compared, not the pixels, so a BMP written under a .png name would fail
  // here.
  EXPECT_EQ(ReadFile(Path("ecarts.png"), 1 << 20), EncodePng(DifferencePicture(kPicture, b)));
}

TEST_F(ComparerTest, APictureThatCannotBeReadOrWrittenExitsWithTwo) {
  const std::string a = Write("a.bmp", kPicture);
  std::ofstream(Path("liste.lst"), std::ios::binary) << "Compression\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* err;  // what the diagnostic holds
  };
  // The last case compares a picture with itself, which alone would exit with 0: the failed write
  // must win and give 2. The folder `non` is never created.
  const Case kCases[] = {
      {"no such picture", {"comparer", a, Path("absente.bmp")}, "« absente.bmp »"},
      {"not a picture", {"comparer", Path("liste.lst"), a}, "n'est pas une image BMP"},
      {"differences not writable",
       {"comparer", a, a, "--ecarts", Path("non/ecarts.bmp")},
       "Impossible d'écrire le fichier « ecarts.bmp »"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::LotRun run = RunLot(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.starts_with("terravel-lot : ")) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

TEST_F(ComparerTest, RefusesAPictureOfTheDifferencesBeyondTheLimitsAndPrintsNothing) {
  // Each picture within the limits, the rectangle that holds both beyond 2^25 pixels.
  const std::string wide = Write("large.bmp", Bitmap(kMaxBmpSide, 1));
  // 32767 × 1025 is 33586175, just over 33554432. With 1024 rows the product would be 33553408 and
  // fit, so 1025 is the smallest height that is refused.
  const std::string high = Write("haute.bmp", Bitmap(1, 1025));
  const testing::LotRun run = RunLot({"comparer", wide, high, "--ecarts", Path("ecarts.bmp")});
  EXPECT_EQ(run.code, 2);
  // The empty output shows that the size is refused before the report is printed, not after.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "terravel-lot : L'image des écarts aurait 32767 × 1025 pixels : une image ne peut "
            "dépasser 32767 pixels de côté ni 33554432 pixels en tout.\n");
  EXPECT_FALSE(std::filesystem::exists(Path("ecarts.bmp")));
  // Without the picture of the differences, the two compare.
  EXPECT_EQ(RunLot({"comparer", wide, high}).code, 1);
}

// An output that takes nothing, as a pipe whose reader has gone.
class ClosedOutput : public std::streambuf {
 protected:
  // The buffer has no room of its own, so every character comes here, and the end-of-file answer
  // makes the stream report a failed write.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

// Calls Lot directly because the output stream has to be the broken one. The picture is compared
// with itself, so the 2 can come only from the output, and the message goes through a separate
// stream that still works.
TEST(CompareTest, FiguresThatCannotBeWrittenAreAFailureWithAMessage) {
  TempFolder folder;
  const std::string a = (folder.Path() / "a.bmp").string();
  WriteBmpFile(a, kPicture);
  ClosedOutput closed;
  std::ostream out(&closed);
  std::istringstream in;
  std::ostringstream err;
  const std::vector<std::string> args{"comparer", a, a};
  EXPECT_EQ(Lot(args, in, out, err), 2);
  EXPECT_EQ(err.str(), "terravel-lot : impossible d'écrire sur la sortie standard\n");
}

}  // namespace
}  // namespace terravel::compare_test
