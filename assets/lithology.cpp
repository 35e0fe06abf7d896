// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/lithology.h"

#include <algorithm>

namespace terravel {

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  // A 32-bit finaliser (the "lowbias32" mix) over the three inputs.
  std::uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u + 0x27D4EB2Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

Colour Grain(Colour colour, int x, int y, std::uint32_t seed) {
  const int delta = static_cast<int>(Hash(x, y, seed ^ 0x5EEDu) % 9) - 4;
  const auto shade = [delta](std::uint8_t c) {
    return static_cast<std::uint8_t>(std::clamp(int{c} + delta, 0, 250));
  };
  return Rgb(shade(Red(colour)), shade(Green(colour)), shade(Blue(colour)));
}

namespace {

// Sandstone: one grain in most cells of a staggered grid 4 columns by 3 rows.
bool DotAt(int x, int row, std::uint32_t seed) {
  const int cell_row = row / 3;
  const int shifted = x + (cell_row % 2) * 2;
  const int cell = shifted / 4;
  const std::uint32_t h = Hash(cell, cell_row, seed);
  if (h % 8 >= 6) return false;
  return shifted % 4 == static_cast<int>((h >> 3) % 4) && row % 3 == static_cast<int>((h >> 5) % 3);
}

// Limestone: courses of 4 rows under a joint row, bricks 12 columns long, every other course
// shifted by half a brick.
bool BrickAt(int x, int row) {
  constexpr int kCourse = 5;
  constexpr int kBrick = 12;
  if (row % kCourse == kCourse - 1) return true;
  const int course = row / kCourse;
  return (x + (course % 2) * (kBrick / 2)) % kBrick == 0;
}

// Clay: dashes 4 columns long on every third row, in cells of 8 columns, a little irregular.
bool DashAt(int x, int row, std::uint32_t seed) {
  if (row % 3 != 1) return false;
  const int line = row / 3;
  const int shifted = x + (line % 2) * 4;
  const int cell = shifted / 8;
  const int start = static_cast<int>(Hash(cell, line, seed) % 3);
  const int at = shifted % 8;
  return at >= start && at < start + 4;
}

// Granite: small upright crosses, one per cell of a staggered grid 8 by 7, each nudged by a pixel.
bool CrossAt(int x, int row, std::uint32_t seed) {
  constexpr int kWide = 8;
  constexpr int kHigh = 7;
  const int cell_row = row / kHigh;
  const int shifted = x + (cell_row % 2) * (kWide / 2);
  const int cell = shifted / kWide;
  const std::uint32_t h = Hash(cell, cell_row, seed);
  const int cx = 3 + static_cast<int>(h % 3) - 1;
  const int cy = 3 + static_cast<int>((h >> 2) % 3) - 1;
  const int dx = shifted % kWide - cx;
  const int dy = row % kHigh - cy;
  return (dx == 0 && dy >= -1 && dy <= 1) || (dy == 0 && dx >= -1 && dx <= 1);
}

}  // namespace

bool InkAt(Symbol symbol, int x, int row, std::uint32_t seed) {
  switch (symbol) {
    case Symbol::kPlain:
      return false;
    case Symbol::kDots:
      return DotAt(x, row, seed);
    case Symbol::kBricks:
      return BrickAt(x, row);
    case Symbol::kDashes:
      return DashAt(x, row, seed);
    case Symbol::kCrosses:
      return CrossAt(x, row, seed);
  }
  return false;
}

Colour BedPixel(const Bed& bed, int x, int row, std::uint32_t seed) {
  const Colour base = InkAt(bed.symbol, x, row, seed) ? bed.ink : bed.ground;
  return Grain(base, x, row, seed);
}

int PaintBeds(Bitmap& bitmap, int top, std::span<const Bed> beds, std::uint32_t seed) {
  int y = top;
  std::uint32_t bed_seed = seed;
  for (const Bed& bed : beds) {
    ++bed_seed;
    for (int row = 0; row < bed.thickness && y < bitmap.Height(); ++row, ++y) {
      Colour* pixels = bitmap.Row(y);
      for (int x = 0; x < bitmap.Width(); ++x) pixels[x] = BedPixel(bed, x, row, bed_seed);
    }
  }
  return y;
}

}  // namespace terravel
