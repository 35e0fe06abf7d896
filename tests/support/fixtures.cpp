// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fixtures.h"

#include <unistd.h>

#include <random>
#include <utility>

#include "platform/bmp.h"
#include "platform/colour.h"
#include "platform/file_io.h"

namespace terravel::testing {

// Supplies temporary folders, repeatable noise pictures and the seven texture files. WriteTextures
// draws its noise through Patterned with a seed of its own for each file, so that no two share a
// pattern. The constructor keeps its pattern in a string that can be changed, since mkdtemp writes
// the unique name over the X's.
TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "terravel-test-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

// Gives the owner full rights on the folder first, since one that a test made read-only could not
// be emptied. Errors go to `ec`, so that a failed removal does not throw from the destructor.
TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

Bitmap Patterned(int width, int height, unsigned seed) {
  Bitmap b(width, height);
  std::mt19937 rng(seed);
  for (Colour& c : b.Pixels()) {
    c = rng() & 0x00FFFFFF;
    // A random pixel of the background colour would pass for empty picture in TopRockRow.
    if (c == kBackground) c = kBlack;
  }
  return b;
}

Canvas SectionCanvas(Bitmap picture) {
  Canvas canvas(std::move(picture));
  canvas.brush_colour = kBackground;
  canvas.pen_colour = kBlack;
  return canvas;
}

int TopRockRow(const Bitmap& picture, int x) {
  int y = 0;
  while (y < picture.Height() && picture.Pixel(x, y) == kBackground) ++y;
  return y;
}

void WriteTextures(const std::filesystem::path& folder, int w, int h1, int h2, int wg, int hg) {
  WriteBmpFile(folder / "Couche1.bmp", Patterned(w, h1, 11));
  WriteBmpFile(folder / "Couche2.bmp", Patterned(w, h2, 12));
  WriteBmpFile(folder / "Couche3.bmp", Patterned(w, 369, 13));
  Bitmap granit(wg, hg, Rgb(200, 120, 140));
  // White all over: the whole rectangle counts as granite.
  Bitmap mask(wg, hg, kWhite);
  WriteBmpFile(folder / "Granit.bmp", granit);
  WriteBmpFile(folder / "Granit0.bmp", mask);
  WriteBmpFile(folder / "Filon.bmp", Patterned(9, 7, 14));
  WriteBmpFile(folder / "Corneenne.bmp", Patterned(5, 11, 15));
}

FolderFiles FolderContents(const std::filesystem::path& folder) {
  FolderFiles contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (std::filesystem::is_regular_file(entry.path())) {
      contents[std::filesystem::relative(entry.path(), folder).string()] =
          ReadFile(entry.path(), 1 << 22);
    }
  }
  return contents;
}

}  // namespace terravel::testing
