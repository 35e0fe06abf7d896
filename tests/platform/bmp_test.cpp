// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/fixtures.h"

namespace terravel::bmp_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::BmpBuilder;
using testing::Put;

// Reads four bytes, low byte first. Each byte is widened to 32 unsigned bits before its shift,
// because a byte promoted to int and shifted by 24 could reach the sign bit. There is no bounds
// check: the caller makes sure that at + 3 lies inside the file.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}
// Also low byte first; the result is 32 bits wide so that it compares with unsigned literals
// without a sign warning.
std::uint32_t Get16(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8);
}

TEST(BmpWriter, WritesTheTwentyFourBitLayoutByteForByte) {
  // The two coloured pixels sit in opposite corners, so a swapped row order or a swapped channel
  // order shows in the bytes checked below.
  Bitmap picture(3, 2);
  picture.SetPixel(0, 0, Rgb(1, 2, 3));
  picture.SetPixel(2, 1, Rgb(4, 5, 6));
  const Bytes b = EncodeBmp(picture);

  const std::uint32_t row_size = 12;  // 3 pixels of 3 bytes, padded to a multiple of 4
  // Fatal, since the fixed offsets below are read without a bounds check; here the size is 54 + 24
  // = 78 bytes.
  ASSERT_EQ(b.size(), 54 + row_size * 2);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  // Pairs of byte offset and expected value for the 32-bit header fields. The height at offset 22
  // is positive, which marks rows stored from the bottom up.
  const std::pair<std::size_t, std::uint32_t> fields32[] = {
      {2, 54 + row_size * 2}, {6, 0},  {10, 54}, {14, 40}, {18, 3}, {22, 2}, {30, 0},
      {34, row_size * 2},     {38, 0}, {42, 0},  {46, 0},  {50, 0}};
  for (const auto& [at, value] : fields32) EXPECT_EQ(Get32(b, at), value) << "offset " << at;
  EXPECT_EQ(Get16(b, 26), 1u);
  EXPECT_EQ(Get16(b, 28), 24u);
  // The bottom row comes first, each pixel blue, green, red.
  EXPECT_EQ(b[54 + 6], 6);
  // Pixel (2, 1) is the third of the bottom row, so its bytes start at 54 + 2 * 3 = 60; pixel (0,
  // 0) opens the second stored row at 54 + 12 = 66.
  EXPECT_EQ(b[54 + 7], 5);
  EXPECT_EQ(b[54 + 8], 4);
  EXPECT_EQ(b[54 + row_size], 3);
  EXPECT_EQ(b[54 + row_size + 1], 2);
  EXPECT_EQ(b[54 + row_size + 2], 1);
}

TEST(BmpWriter, SizesFollowTheRowPadding) {
  // The second number is the row size in bytes: 401 pixels take 1203 bytes, padded to 1204, and 5
  // pixels take 15, padded to 16. The first entry alone names the pair type, and the others
  // convert to it.
  for (const auto& [w, row] : {std::pair{400, 1200}, {401, 1204}, {1, 4}, {2, 8}, {5, 16}}) {
    EXPECT_EQ(EncodeBmp(Bitmap(w, 369)).size(), 54u + static_cast<std::size_t>(row) * 369) << w;
  }
}

// The layout written out pixel by pixel, for row lengths around the pixels the writer converts
// several at a time; into a buffer that held another picture's bytes, which leave nothing behind.
TEST(BmpWriter, WritesEveryRowLengthByteForByteIntoABufferItServesAgain) {
  // Larger than any file made below: the biggest, 401 by 40, takes 54 + 1204 * 40 = 48214 bytes.
  // The first call therefore has to shrink the buffer, and a byte the writer skips would still
  // read 0xAA.
  Bytes b(70000, 0xAA);
  // The widths 37 and 2 come after 401 so that small pictures are written over the bytes of a
  // large one.
  for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 23, 24, 25, 401, 37, 2}) {
    const int h = w == 401 ? 40 : 3;
    const Bitmap picture = testing::Patterned(w, h, static_cast<unsigned>(w));
    EncodeBmpInto(picture, b);
    const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    ASSERT_EQ(b.size(), 54 + row * static_cast<std::size_t>(h)) << w;
    const Bytes fresh = EncodeBmp(picture);
    // The header is checked against a fresh encoding, whose fields the byte-for-byte test above
    // covers; the pixel rows are checked against bytes computed here.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 54), Bytes(fresh.begin(), fresh.begin() + 54)) << w;
    for (int r = 0; r < h; ++r) {
      // Row r of the file is row h - 1 - r of the picture, because the bottom row is stored first.
      Bytes expected;
      for (int x = 0; x < w; ++x) {
        const Colour c = picture.Pixel(x, h - 1 - r);
        expected.insert(expected.end(), {Blue(c), Green(c), Red(c)});
      }
      // The padding has to be written as zeros. With w = 1 a row is three colour bytes and one
      // padding byte, which would keep its old value if the writer left it alone.
      expected.resize(row, 0);
      const auto start = b.begin() + 54 + static_cast<std::ptrdiff_t>(row) * r;
      EXPECT_EQ(Bytes(start, start + static_cast<std::ptrdiff_t>(row)), expected)
          << w << " columns, row " << r;
    }
  }
}

TEST(BmpReader, ReadsBackWhatTheWriterWroteExactly) {
  // A row of 47 pixels takes 141 bytes and is padded to 144, so the reader also has to step over
  // three padding bytes.
  const Bitmap picture = testing::Patterned(47, 33, 3);
  EXPECT_EQ(DecodeBmp(EncodeBmp(picture)), picture);
}

TEST(BmpReader, GivesAnEmptyPictureForAnEmptyFileAndForWhatTheWriterMakesOfOne) {
  // No bytes at all is an empty picture and not an error, unlike a file of two signature bytes,
  // which is refused further down.
  EXPECT_TRUE(DecodeBmp({}).Empty());
  EXPECT_TRUE(DecodeBmp(EncodeBmp(Bitmap())).Empty());
  BmpBuilder no_rows;
  no_rows.height = 0;
  EXPECT_TRUE(DecodeBmp(no_rows.Build()).Empty());
}

TEST(BmpReader, PictureWithNoPixelKeepsTheSideItsHeaderGives) {
  struct Case {
    int header;
    std::int32_t width, height;
    int expected_width, expected_height;
  };
  // A negative height means rows stored from the top, so -40 must come back as a height of 40. The
  // 12-byte header has its own layout of the sides and is tried both ways.
  const Case cases[] = {
      {40, 401, 0, 401, 0}, {40, 0, 40, 0, 40}, {40, 0, -40, 0, 40},
      {12, 401, 0, 401, 0}, {12, 0, 40, 0, 40}, {40, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.header) + ": " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    BmpBuilder b;
    b.header = c.header;
    b.width = c.width;
    b.height = c.height;
    const Bitmap got = DecodeBmp(b.Build());
    EXPECT_EQ(got.Width(), c.expected_width);
    EXPECT_EQ(got.Height(), c.expected_height);
    EXPECT_TRUE(got.Empty());
    EXPECT_TRUE(got.Pixels().empty());
    EXPECT_EQ(DecodeBmp(EncodeBmp(got)), got) << "the writer keeps the side too";
  }
  // A side of no pixel does not let an absurd other side through.
  BmpBuilder tall;
  // The area is zero here, so a limit on the number of pixels would not stop this file; the side
  // has to be checked on its own.
  tall.width = 0;
  tall.height = kMaxBmpSide + 1;
  EXPECT_THROW(DecodeBmp(tall.Build()), Error);
}

// A 2 x 2 picture: top row red, green; bottom row blue-ish, white.
const Colour kTopLeft = Rgb(255, 0, 0), kTopRight = Rgb(0, 255, 0);
const Colour kBottomLeft = Rgb(0, 0, 200), kBottomRight = Rgb(255, 255, 255);

// Builds a palette whose indices 0 to 3 are bottom left, bottom right, top left and top right.
// Pixel data 0, 1 then 2, 3 thus spells the picture in stored order, bottom row first. Entries are
// blue, green, red, with a fourth zero byte unless the size is 3, as the 12-byte header wants.
Bytes Palette(int entry_size) {
  Bytes p;
  for (Colour c : {kBottomLeft, kBottomRight, kTopLeft, kTopRight}) {
    p.push_back(Blue(c));
    p.push_back(Green(c));
    p.push_back(Red(c));
    if (entry_size == 4) p.push_back(0);
  }
  return p;
}

TEST(BmpReader, DecodesEveryDepthAndHeader) {
  struct Case {
    const char* name;
    BmpBuilder bmp;
  };
  // Each push_back copies the builder, so a block can go on changing b for its next variant
  // without touching the case already stored.
  std::vector<Case> cases;
  {
    BmpBuilder b;  // 24 bits, bottom row first
    // Two pixels take six bytes, so each row ends with two zero bytes to reach a multiple of 4.
    b.pixels = {200, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    cases.push_back({"24 bits", b});
    b.header = 12;
    cases.push_back({"24 bits, core header", b});
  }
  {
    BmpBuilder b;  // top-down rows
    b.height = -2;
    b.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 200, 0, 0, 255, 255, 255, 0, 0};
    cases.push_back({"24 bits, top-down", b});
  }
  {
    BmpBuilder b;
    b.bits = 8;
    // With four colours declared the palette ends after four entries, and the pixel data follows
    // directly.
    b.colours_used = 4;
    b.extra = Palette(4);
    b.pixels = {0, 1, 0, 0, 2, 3, 0, 0};
    cases.push_back({"8 bits", b});
    b.compression = 1;  // RLE8: a literal pair per row, then end of picture
    // Each pair is a count and an index: 1, 0 and 1, 1 write indices 0 and 1, the pair 0, 0 ends
    // the row, and 0, 1 ends the picture.
    b.pixels = {1, 0, 1, 1, 0, 0, 1, 2, 1, 3, 0, 1};
    cases.push_back({"8 bits, RLE", b});
  }
  {
    BmpBuilder b;
    b.bits = 4;
    b.extra = Palette(4);
    // Filled up to the 16 entries that four bits can address; the twelve added ones are black and
    // no pixel uses them.
    b.extra.resize(16 * 4, 0);
    // One byte holds two pixels, the left one in the high nibble: 0x01 is index 0 then index 1.
    // Three more bytes pad the row.
    b.pixels = {0x01, 0, 0, 0, 0x23, 0, 0, 0};
    cases.push_back({"4 bits", b});
    b.compression = 2;  // RLE4: runs of two alternating indices
    b.pixels = {2, 0x01, 0, 0, 2, 0x23, 0, 1};
    cases.push_back({"4 bits, RLE", b});
  }
  {
    BmpBuilder b;
    b.bits = 8;
    b.header = 12;
    b.extra = Palette(3);
    // The 12-byte header has no field for a colour count, so the palette must hold all 256 entries
    // of three bytes.
    b.extra.resize(256 * 3, 0);
    b.pixels = {0, 1, 0, 0, 2, 3, 0, 0};
    cases.push_back({"8 bits, core header", b});
  }
  {
    BmpBuilder b;
    b.bits = 1;
    b.width = 2;
    b.height = 1;
    b.extra = {200, 0, 0, 0, 255, 255, 255, 0};
    // The leftmost pixel is the highest bit: 0x40 is 01000000 in binary, so index 0 comes first
    // and index 1 second. Two colours cannot make the four-colour picture, hence the single row.
    b.pixels = {0x40, 0, 0, 0};
    cases.push_back({"1 bit (one row)", b});
  }
  {
    BmpBuilder b;  // 5-5-5 by default
    b.bits = 16;
    // Red stands in the top five bits, then green, then blue; the highest bit of the 16 stays
    // unused.
    auto px = [](int r, int g, int bl) {
      return static_cast<std::uint32_t>((r << 10) | (g << 5) | bl);
    };
    for (std::uint32_t v : {px(0, 0, 25), px(31, 31, 31), px(31, 0, 0), px(0, 31, 0)})
      Put(b.pixels, v, 2);
    cases.push_back({"16 bits", b});
  }
  {
    BmpBuilder b;  // 5-6-5 through bit fields
    b.bits = 16;
    // Compression 3 puts three masks, red, green and blue, between the header and the pixels.
    // Green has six bits here, so its full value is 63 instead of 31.
    b.compression = 3;
    Put(b.extra, 0xF800, 4);
    Put(b.extra, 0x07E0, 4);
    Put(b.extra, 0x001F, 4);
    auto px = [](int r, int g, int bl) {
      return static_cast<std::uint32_t>((r << 11) | (g << 5) | bl);
    };
    for (std::uint32_t v : {px(0, 0, 25), px(31, 63, 31), px(31, 0, 0), px(0, 63, 0)})
      Put(b.pixels, v, 2);
    cases.push_back({"16 bits, bit fields", b});
  }
  {
    BmpBuilder b;
    b.bits = 32;
    for (Colour c : {kBottomLeft, kBottomRight, kTopLeft, kTopRight}) {
      // The fourth byte is set to 0xFF and must not reach the decoded colour, which is compared
      // with the plain Rgb value.
      Put(b.pixels, (Colour{Red(c)} << 16) | (Colour{Green(c)} << 8) | Blue(c) | 0xFF000000u, 4);
    }
    cases.push_back({"32 bits", b});
    b.compression = 3;  // the same pixels stored R, G, B, X from the low byte up
    Put(b.extra, 0x000000FF, 4);
    Put(b.extra, 0x0000FF00, 4);
    Put(b.extra, 0x00FF0000, 4);
    // The builder still holds the pixels of the previous case, and Put appends, so they have to go
    // first.
    b.pixels.clear();
    for (Colour c : {kBottomLeft, kBottomRight, kTopLeft, kTopRight}) Put(b.pixels, c, 4);
    cases.push_back({"32 bits, bit fields", b});
  }

  for (const Case& c : cases) {
    const Bitmap got = DecodeBmp(c.bmp.Build());
    ASSERT_EQ(got.Width(), c.bmp.width) << c.name;
    // The one-row picture has the bottom colours alone, so the checks of the second row are
    // skipped.
    if (c.bmp.height == 1) {
      EXPECT_EQ(got.Pixel(0, 0), kBottomLeft) << c.name;
      EXPECT_EQ(got.Pixel(1, 0), kBottomRight) << c.name;
      continue;
    }
    // The expected height is the literal 2, because the top-down case carries -2 in its builder.
    ASSERT_EQ(got.Height(), 2) << c.name;
    // 16-bit blue 25 of 31 scales to 206 rather than 200.
    const Colour bottom_left = c.bmp.bits == 16 ? Rgb(0, 0, 206) : kBottomLeft;
    EXPECT_EQ(got.Pixel(0, 0), kTopLeft) << c.name;
    EXPECT_EQ(got.Pixel(1, 0), kTopRight) << c.name;
    EXPECT_EQ(got.Pixel(0, 1), bottom_left) << c.name;
    EXPECT_EQ(got.Pixel(1, 1), kBottomRight) << c.name;
  }
}

TEST(BmpReader, RefusesWhatItCannotReadWithAFrenchReason) {
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  constexpr const char* kFileNotBmp = "Ce fichier n'est pas une image BMP.";
  constexpr const char* kHeaderUnsupported = "Cet en-tête d'image BMP n'est pas pris en charge.";
  constexpr const char* kPictureTruncated = "Le fichier image est tronqué.";
  constexpr const char* kPictureTooLarge =
      "L'image est trop grande : au plus 32 767 pixels de côté et 33 554 432 pixels en tout.";
  constexpr const char* kCompressionUnsupported =
      "Cette compression d'image n'est pas prise en charge.";
  std::vector<Case> cases;
  // Starts from a small file with enough pixel bytes, lets the caller change it, then builds it,
  // so that the refusal comes from the change alone.
  auto built = [](auto change) {
    BmpBuilder b;
    b.pixels.assign(16, 7);
    change(b);
    return b.Build();
  };
  cases.push_back({"a text file", Bytes{'S', 0xE9, 'd', 'i', 'm', 13, 10}, kFileNotBmp});
  cases.push_back({"a signature alone", Bytes{'B', 'M'}, kFileNotBmp});
  Bytes wrong_signature = built([](BmpBuilder&) {});
  wrong_signature[0] = 'M';
  cases.push_back({"a wrong signature", wrong_signature, kFileNotBmp});
  cases.push_back(
      {"a 108-byte header", built([](BmpBuilder& b) { b.header = 108; }), kHeaderUnsupported});
  cases.push_back(
      {"a 56-byte header", built([](BmpBuilder& b) { b.header = 56; }), kHeaderUnsupported});
  Bytes truncated = built([](BmpBuilder&) {});
  // The byte removed is padding at the end of the last row: the reader wants whole padded rows,
  // not just the colour bytes.
  truncated.resize(truncated.size() - 1);
  cases.push_back({"truncated pixels", truncated, kPictureTruncated});
  Bytes cut_header = built([](BmpBuilder&) {});
  // Keeps the 14 bytes of the file header and 16 of the 40 that should follow, so the signature is
  // accepted and the cut is found later.
  cut_header.resize(30);
  cases.push_back({"a truncated header", cut_header, kPictureTruncated});
  cases.push_back({"negative width", built([](BmpBuilder& b) { b.width = -2; }),
                   "Les dimensions de l'image sont invalides."});
  // The file has just 16 pixel bytes, yet the expected reason is the size and not the truncation:
  // the sides are checked before the length of the data.
  cases.push_back({"too wide", built([](BmpBuilder& b) { b.width = 32768; }), kPictureTooLarge});
  cases.push_back(
      {"too high top-down", built([](BmpBuilder& b) { b.height = -32768; }), kPictureTooLarge});
  // Each side is within its limit, but 20000 * 20000 is 400,000,000 pixels, far above the
  // 33,554,432 allowed.
  cases.push_back({"too many pixels", built([](BmpBuilder& b) { b.width = b.height = 20000; }),
                   kPictureTooLarge});
  cases.push_back({"2 bits per pixel", built([](BmpBuilder& b) { b.bits = 2; }),
                   "Ce nombre de bits par pixel n'est pas pris en charge."});
  cases.push_back(
      {"JPEG inside", built([](BmpBuilder& b) { b.compression = 4; }), kCompressionUnsupported});
  cases.push_back({"RLE8 at 24 bits", built([](BmpBuilder& b) { b.compression = 1; }),
                   kCompressionUnsupported});
  cases.push_back({"top-down RLE", built([](BmpBuilder& b) {
                     b.bits = 8;
                     b.compression = 1;
                     b.height = -2;
                   }),
                   "Les données compressées de l'image sont invalides."});
  cases.push_back({"palette cut short", built([](BmpBuilder& b) {
                     b.bits = 8;
                     b.pixels.clear();
                     // 100 bytes make 25 entries of four bytes, where eight bits per pixel call
                     // for 256.
                     b.extra.assign(100, 0);
                   }),
                   kPictureTruncated});
  Bytes far_offset = built([](BmpBuilder&) {});
  // Bytes 10 and 11 are the low half of the offset to the pixel data, which becomes at least 65535
  // in a file of less than a hundred bytes.
  far_offset[10] = 0xFF;
  far_offset[11] = 0xFF;
  cases.push_back({"pixel data beyond the end", far_offset, kPictureTruncated});

  for (const Case& c : cases) {
    try {
      DecodeBmp(c.file);
      // Reached when nothing was thrown; without it, a file wrongly accepted would pass unnoticed.
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
}

// Sixteen colours told apart, for pictures of palette indices.
Colour IndexColour(int i) {
  // For i from 0 to 15, v goes up to 240, so v + 3 and 255 - v stay within a byte. Index 0 gives
  // (0, 3, 255), not black, so a pixel left at zero is told apart from one painted with index 0.
  const auto v = static_cast<std::uint8_t>(16 * i);
  return Rgb(v, static_cast<std::uint8_t>(v + 3), static_cast<std::uint8_t>(255 - v));
}
Bytes SixteenColours() {
  Bytes p;
  for (int i = 0; i < 16; ++i) {
    const Colour c = IndexColour(i);
    p.insert(p.end(), {Blue(c), Green(c), Red(c), 0});
  }
  return p;
}

TEST(BmpReader, DecodesRunLengthRunsLiteralsAndDeltasWhereTheyBelong) {
  struct Case {
    const char* name;
    int bits;
    int width;
    std::vector<std::uint8_t> data;
    std::vector<std::vector<int>> indices;  // top row first; index 0 where nothing is written
  };
  // In the delta case, 1, 5 writes one pixel and leaves the position at column 1 of the bottom
  // row. The bytes 0, 2, 2, 1 then move it two right and one up, so 1, 6 lands in column 3 of the
  // middle row.
  const Case cases[] = {
      // An odd-length literal is padded to a whole word before the next command.
      {"RLE8 literal of 3", 8, 3, {0, 3, 1, 2, 3, 0, 0, 0, 3, 4, 0, 1}, {{4, 4, 4}, {1, 2, 3}}},
      // Five indices in three bytes, high nibble first, then the padding byte; runs alternate
      // high and low nibbles.
      {"RLE4 literal of 5",
       4,
       5,
       {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 5, 0x67, 0, 1},
       {{6, 7, 6, 7, 6}, {1, 2, 3, 4, 5}}},
      // The delta moves right by its first byte and up by its second.
      {"RLE8 delta",
       8,
       4,
       {1, 5, 0, 2, 2, 1, 1, 6, 0, 1},
       {{0, 0, 0, 0}, {0, 0, 0, 6}, {5, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    BmpBuilder b;
    b.bits = c.bits;
    b.compression = c.bits == 8 ? 1 : 2;
    b.colours_used = 16;
    b.extra = SixteenColours();
    b.width = c.width;
    // The height comes from the number of expected rows, so the data and the table must agree on
    // it.
    b.height = static_cast<std::int32_t>(c.indices.size());
    b.pixels = c.data;
    const Bitmap got = DecodeBmp(b.Build());
    ASSERT_EQ(got.Width(), c.width) << c.name;
    ASSERT_EQ(got.Height(), b.height) << c.name;
    for (int y = 0; y < got.Height(); ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int index = c.indices[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        EXPECT_EQ(got.Pixel(x, y), IndexColour(index)) << c.name << " (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(BmpReader, DecodesIntoAPictureInItsOwnMemoryAndARefusalLeavesItAsItWas) {
  const Bitmap before = testing::Patterned(47, 33, 4);
  const Bitmap other = testing::Patterned(47, 33, 5);
  Bitmap picture = before;
  // Kept to compare after decoding: a reallocation would give another address even with the right
  // pixels.
  const Colour* memory = picture.Pixels().data();
  DecodeBmpInto(EncodeBmp(other), picture);
  EXPECT_EQ(picture, other);
  EXPECT_EQ(picture.Pixels().data(), memory) << "the same size reuses the picture's memory";

  const Bitmap smaller = testing::Patterned(5, 3, 6);
  DecodeBmpInto(EncodeBmp(smaller), picture);
  EXPECT_EQ(picture, smaller);

  // Refused before any pixel is written, and compressed data damaged after some pixels, into
  // a picture of the file's size.
  const Bitmap small = testing::Patterned(2, 2, 8);
  BmpBuilder truncated;
  // A 2 x 2 picture at 24 bits needs 16 bytes, so one is missing.
  truncated.pixels.assign(15, 7);
  BmpBuilder cut_run;
  cut_run.bits = 8;
  cut_run.compression = 1;
  cut_run.extra.assign(256 * 4, 0x40);
  // The run 2, 1 fills the bottom row, then 0, 5 announces five literal indices with two bytes
  // left. The error thus appears once pixels have been decoded, and the picture must still keep
  // its old content.
  cut_run.pixels = {2, 1, 0, 5, 1, 2};
  for (const Bytes& file : {truncated.Build(), cut_run.Build(), Bytes{'B', 'M'}}) {
    // Set again for each file, so that one failure cannot spoil the next check.
    picture = small;
    EXPECT_THROW(DecodeBmpInto(file, picture), Error);
    EXPECT_EQ(picture, small);
  }
}

TEST(BmpReader, ReadsBackEveryRowLengthExactly) {
  // Row lengths around the pixels converted several at a time, and the program's section.
  for (int w = 1; w <= 24; ++w) {
    const Bitmap picture = testing::Patterned(w, 3, static_cast<unsigned>(w));
    EXPECT_EQ(DecodeBmp(EncodeBmp(picture)), picture) << w << " columns";
  }
  // 401 pixels take 1203 bytes, so each row has one byte of padding.
  const Bitmap section = testing::Patterned(401, 369, 7);
  EXPECT_EQ(DecodeBmp(EncodeBmp(section)), section);
}

TEST(BmpReader, IgnoresRunLengthDataPastTheEdgesWithoutLooping) {
  // Runs far beyond the right edge, a delta past the top, then garbage: the picture is decoded
  // with what fits, the rest dropped.
  BmpBuilder b;
  b.bits = 8;
  b.colours_used = 4;
  b.extra = Palette(4);
  b.compression = 1;
  // The first run fills the two pixels of the bottom row and the rest must be dropped, not carried
  // into the row above.
  for (int i = 0; i < 2000; ++i) {
    b.pixels.push_back(255);
    b.pixels.push_back(2);
  }
  // The delta moves 200 rows up, far past the top; the run 1, 3 that follows must write nothing,
  // and 0, 1 ends the data.
  b.pixels.insert(b.pixels.end(), {0, 2, 0, 200, 1, 3, 0, 1});
  const Bitmap got = DecodeBmp(b.Build());
  EXPECT_EQ(got.Pixel(0, 1), kTopLeft);
  EXPECT_EQ(got.Pixel(1, 1), kTopLeft);
  EXPECT_EQ(got.Pixel(0, 0), kBottomLeft);  // never reached: index 0
}

}  // namespace
}  // namespace terravel::bmp_test
