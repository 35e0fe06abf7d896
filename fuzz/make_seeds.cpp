// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of each fuzz target into the folder given: valid pictures of every
// depth and header kind; lists with every terminator, every event label and the lines at the
// edges of the reader's limits.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/labels.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;
using terravel::testing::BmpBuilder;
using terravel::testing::Put;

// Creates the folder when it is missing, so callers need no set-up. Names must stay distinct
// within a folder: a second seed of the same name replaces the first, as does a second run.
void Seed(const fs::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(folder);
  terravel::WriteFileReplacing(folder / name, bytes);
}

// Copies the string by its length, so a zero byte inside a list reaches the file like any other.
void Seed(const fs::path& folder, const std::string& name, const std::string& text) {
  Seed(folder, name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void BmpSeeds(const fs::path& folder) {
  terravel::Bitmap picture(5, 3);
  // Each of the 15 pixels gets its own colour, with three unequal channels, so a swapped row,
  // column or channel changes the picture.
  for (int i = 0; i < 15; ++i)
    picture.SetPixel(i % 5, i / 5, static_cast<terravel::Colour>(i * 0x10203));
  Seed(folder, "writer-24", terravel::EncodeBmp(picture));
  for (int bits : {1, 4, 8}) {
    for (int header : {12, 40}) {
      BmpBuilder b;
      b.header = header;
      b.bits = bits;
      b.width = 5;
      b.height = 3;
      const int colours = 1 << bits;
      // The palette is filled to its full 1 << bits entries, so no pixel byte below can name a
      // missing colour. The 12-byte header takes 3-byte entries, the 40-byte one 4-byte entries.
      for (int i = 0; i < colours; ++i)
        Put(b.extra, static_cast<std::uint32_t>(i * 0x010101), header == 12 ? 3 : 4);
      // Rows are padded to 4 bytes: 5 pixels take 4 bytes at 1 or 4 bits, and 8 bytes at 8 bits.
      const int row = ((5 * bits + 31) / 32) * 4;
      for (int i = 0; i < row * 3; ++i) b.pixels.push_back(static_cast<std::uint8_t>(i * 37));
      Seed(folder, "palette-" + std::to_string(bits) + "-" + std::to_string(header), b.Build());
    }
  }
  for (int bits : {16, 32}) {
    for (std::uint32_t compression : {0u, 3u}) {
      BmpBuilder b;
      b.bits = bits;
      b.width = 3;
      // A negative height stores the top row first.
      b.height = -2;
      b.compression = compression;
      if (compression == 3) {
        // Compression 3 reads its channel masks from the file: 5-6-5 for 16 bits, and for 32 bits
        // red in the low byte, the reverse of the order without masks.
        for (std::uint32_t m : bits == 16 ? std::vector<std::uint32_t>{0xF800, 0x07E0, 0x001F}
                                          : std::vector<std::uint32_t>{0xFF, 0xFF00, 0xFF0000}) {
          Put(b.extra, m, 4);
        }
      }
      const int row = ((3 * bits + 31) / 32) * 4;
      for (int i = 0; i < row * 2; ++i) b.pixels.push_back(static_cast<std::uint8_t>(i * 53));
      Seed(folder, "direct-" + std::to_string(bits) + "-" + std::to_string(compression), b.Build());
    }
  }
  for (std::uint32_t compression : {1u, 2u}) {
    BmpBuilder b;
    b.bits = compression == 1 ? 8 : 4;
    b.compression = compression;
    b.width = 6;
    b.height = 3;
    for (int i = 0; i < (1 << b.bits); ++i)
      Put(b.extra, static_cast<std::uint32_t>(i * 0x030201), 4);
    // One stream serves both run-length forms. In 8 bits, the second row takes four literals,
    // skips one pixel, then starts a run of 2 at x = 5, which crosses the right edge at 6. In 4
    // bits the four literals fill only two bytes, so 3, 4 becomes a run of its own. The third row
    // is never reached.
    b.pixels = {3, 1, 0, 0, 0, 4, 1, 2, 3, 4, 0, 2, 1, 0, 2, 5, 0, 1};
    Seed(folder, "rle-" + std::to_string(compression), b.Build());
  }
  {
    // Odd width, 24 bits, both header kinds and both row orders.
    for (int header : {12, 40}) {
      for (int height : {5, -5}) {
        // The 12-byte header holds an unsigned height, so it cannot express top-down rows.
        if (header == 12 && height < 0) continue;
        BmpBuilder b;
        b.header = header;
        b.width = 7;
        b.height = height;
        for (int i = 0; i < 24 * 5; ++i) b.pixels.push_back(static_cast<std::uint8_t>(i * 11));
        Seed(folder, "direct-24-" + std::to_string(header) + (height < 0 ? "-top-down" : ""),
             b.Build());
      }
    }
  }
  {
    // A short colour table, indices beyond it, a delta and an odd literal run.
    BmpBuilder b;
    b.bits = 4;
    b.compression = 2;
    b.colours_used = 3;
    b.width = 9;
    b.height = 4;
    for (int i = 0; i < 3; ++i) Put(b.extra, static_cast<std::uint32_t>(0x102030 * (i + 1)), 4);
    // Five pixels, then a delta of (1, 1) to x = 6 on the second row, where three literals (2, 1,
    // 3) end at the width of 9. The last run alternates indices 15 and 1; with three colours, 3
    // and 15 lie beyond the table.
    b.pixels = {5, 0x12, 0, 2, 1, 1, 0, 3, 0x21, 0x30, 0, 0, 9, 0xF1, 0, 1};
    Seed(folder, "rle-4-delta", b.Build());
  }
}

// How a list may end its lines: the terminator between two lines, and what follows the last.
struct Ending {
  const char* name;
  std::string between;
  std::string after_last;
};
// In "sub" the literal is split after \x1A because the E of "Erosion" would otherwise be read as
// another hexadecimal digit.
const Ending kEndings[] = {
    {"crlf", "\r\n", "\r\n"},
    {"lf", "\n", "\n"},
    {"cr", "\r", "\r"},
    // Nothing after the end-of-text byte is read.
    {"sub", "\r\n",
     "\x1A"
     "Erosion\r\n"},
    {"none", "\r\n", ""},
};

// A single line gets only `after_last`, and an empty list gives an empty text.
std::string Join(const std::vector<std::string>& lines, const Ending& ending) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i] + (i + 1 < lines.size() ? ending.between : ending.after_last);
  }
  return text;
}

// The labels the event commands record; the replay recognises exactly these.
std::vector<std::string> Labels() {
  using namespace terravel;
  const std::string compression = kCompression, distension = kDistension, granite = kGranite;
  // ReplaySeeds picks labels by their position here, so a change of order changes what its seeds
  // contain.
  return {kSedimentation,
          kErosion,
          granite,
          granite + kSuffixCentre,
          compression,
          compression + kSuffixFaible,
          compression + kSuffixForte,
          distension,
          distension + kSuffixFaible,
          distension + kSuffixForte};
}

void LineListSeeds(const fs::path& folder) {
  const std::string sedim = terravel::kSedimentation;
  for (const Ending& ending : kEndings) {
    Seed(folder, std::string("ending-") + ending.name,
         Join({sedim, "Compression forte", "", "Erosion"}, ending));
  }
  // Reads as eight lines: CR, CR LF, LF, CR after "Compression" end that line and then three empty
  // ones, since only a CR directly before an LF pairs with it.
  Seed(folder, "mixed", sedim + "\r\nErosion\nGranite\rCompression\r\r\n\n\rDistension");
  // The text ends inside a line, and "Ero" still counts as one; in the next seed it ends at a
  // line's start, which adds no line.
  Seed(folder, "sub-mid-line", sedim + "\r\nEro\x1Asion\r\nGranite\r\n");
  Seed(folder, "sub-line-start", sedim + "\r\n\x1A" + "Erosion\r\n");
  // A reader fed in parts cannot tell yet whether an LF follows this last CR.
  Seed(folder, "cr-at-end", sedim + "\r\nErosion\r");
  std::string controls;
  // These include LF, CR and 0x1A, so the first copy gives three lines and the second lies past
  // the end of the text.
  for (int c = 0; c < 0x20; ++c) controls.push_back(static_cast<char>(c));
  Seed(folder, "controls", controls + "\r\n" + controls);
  std::string high;
  // Starting at 0x80, a UTF-8 continuation byte with no lead, keeps this text from being taken as
  // UTF-8.
  for (int c = 0x80; c < 0x100; ++c) high.push_back(static_cast<char>(c));
  Seed(folder, "code-page-1252", high + "\r\n");
  std::string widths;
  // Straddles the width limit: a line one byte over it is cut to the limit.
  for (std::size_t width : {terravel::kLineListWidth - 1, terravel::kLineListWidth,
                            terravel::kLineListWidth + 1, std::size_t{300}}) {
    widths += std::string(width, 'x') + "\r\n";
  }
  Seed(folder, "widths", widths);
}

void ReplaySeeds(const fs::path& folder) {
  const std::vector<std::string> labels = Labels();
  for (const Ending& ending : kEndings) {
    Seed(folder, std::string("every-label-") + ending.name, Join(labels, ending));
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The label under test comes second because the replay takes entry 0 as the base layer and
    // does not run it.
    Seed(folder, "label-" + std::to_string(i), labels[0] + "\r\n" + labels[i] + "\r\n");
  }
  // What a lesson gives: layers, folds, faults, erosion and plutons, several times over.
  std::string lesson;
  for (int round = 0; round < 3; ++round) {
    // Indices into Labels(): 0, 0, 6 is two sedimentations, then a strong compression. The sixteen
    // entries use all ten labels, and three rounds give 48 lines.
    for (std::size_t i : {0u, 0u, 6u, 0u, 8u, 1u, 3u, 0u, 5u, 9u, 1u, 2u, 0u, 4u, 7u, 1u}) {
      lesson += labels[i] + "\r\n";
    }
  }
  Seed(folder, "lesson", lesson);
  // Labels are matched byte for byte, so a lower-case initial, a trailing space or a tab is enough
  // for an entry to be passed over.
  Seed(folder, "near-misses",
       labels[0] + "\r\ncompression\r\nGranite centre\r\nErosion \r\nSedimentation\r\n" +
           labels[4] + "\tforte\r\n");
  // Here a strong compression stands in entry 0, where the replay does not run it; only the
  // erosion after it can act.
  Seed(folder, "first-line-not-the-base", labels[6] + "\r\n" + labels[1] + "\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage : make_seeds DOSSIER\n");
    return 2;
  }
  const fs::path root = argv[1];
  BmpSeeds(root / "bmp_fuzz");
  LineListSeeds(root / "line_list_fuzz");
  ReplaySeeds(root / "replay_fuzz");
  return 0;
}
