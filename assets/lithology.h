// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "platform/bitmap.h"
#include "platform/colour.h"

namespace terravel {

// The same value for the same arguments on every build: the irregularity of the drawings is part
// of the data, so two builds give the same files.
std::uint32_t Hash(int x, int y, std::uint32_t seed);

// The symbols that geological sections draw their rocks with.
enum class Symbol {
  kPlain,    // a thin bed of a single colour
  kDots,     // sandstone
  kBricks,   // limestone
  kDashes,   // clay, marl, shale
  kCrosses,  // granite
};

struct Bed {
  int thickness = 0;
  Colour ground = kBlack;
  Colour ink = kBlack;
  Symbol symbol = Symbol::kPlain;
};

// `colour` lighter or darker by a few steps, by position: rock is never quite uniform.
Colour Grain(Colour colour, int x, int y, std::uint32_t seed);

// Whether the symbol puts ink at column `x` of row `row`, rows counted from the top of the bed.
bool InkAt(Symbol symbol, int x, int row, std::uint32_t seed);

// The colour of the pixel at column `x`, row `row` of `bed`.
Colour BedPixel(const Bed& bed, int x, int row, std::uint32_t seed);

// Paints `beds` one under the other, the first one from row `top`, across the whole width; each
// bed's pattern starts on its own top row. Stops at the bitmap's bottom; returns the row under
// the last bed.
int PaintBeds(Bitmap& bitmap, int top, std::span<const Bed> beds, std::uint32_t seed);

}  // namespace terravel
