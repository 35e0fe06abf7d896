// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace terravel::testing {

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A bitmap of random colours, none of them pure blue, the same for the same `seed`: every move
// and copy of its pixels can be traced.
Bitmap Patterned(int width, int height, unsigned seed = 1);

// A canvas with the drawing state of the section: background brush, black pen, plain copy.
Canvas SectionCanvas(Bitmap picture);

// The first row of column x that is not background, reading down from row 0; the height of the
// picture when the whole column is background.
int TopRockRow(const Bitmap& picture, int x);

// Every regular file below `folder`, by its path relative to the folder, with its bytes (a link
// counts as the file it leads to): what a test compares to show that nothing was written.
using FolderFiles = std::map<std::string, std::vector<std::uint8_t>>;
FolderFiles FolderContents(const std::filesystem::path& folder);

// Writes the seven textures into `folder`: Couche1 `w` x `h1`, Couche2 `w` x `h2`, Couche3
// `w` x 369, Granit and Granit0 `wg` x `hg` (a rectangle pluton), Filon 9 x 7 and Corneenne
// 5 x 11. None holds pure blue.
void WriteTextures(const std::filesystem::path& folder, int w = 401, int h1 = 80, int h2 = 40,
                   int wg = 200, int hg = 160);

// How many times `part` occurs in `text`, overlapping occurrences included.
inline std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace terravel::testing
