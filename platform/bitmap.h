// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/assert.h"
#include "platform/colour.h"
#include "platform/geometry.h"

namespace terravel {

// A width, a height and the pixels, row-major from the top-left corner. Either side may be 0
// while the other is not: the picture then has no pixel but keeps its other side. Invariant:
// exactly width x height pixels, handed out as spans, so that no caller can change their number.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Colour fill = kBlack);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

  // The colour at (x, y); kInvalidColour outside the bitmap.
  Colour Pixel(int x, int y) const {
    return Contains(x, y) ? pixels_[Index(x, y)] : kInvalidColour;
  }
  // Writes inside the bitmap only.
  void SetPixel(int x, int y, Colour c) {
    if (Contains(x, y)) pixels_[Index(x, y)] = c;
  }

  // The first pixel of row y, which must lie in the bitmap: the loops that walk rows clip first.
  Colour* Row(int y) {
    TERRAVEL_ASSERT(y >= 0 && y < height_);
    return pixels_.data() + Index(0, y);
  }
  const Colour* Row(int y) const {
    TERRAVEL_ASSERT(y >= 0 && y < height_);
    return pixels_.data() + Index(0, y);
  }
  std::span<Colour> Pixels() { return pixels_; }
  std::span<const Colour> Pixels() const { return pixels_; }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Colour> pixels_;
};

}  // namespace terravel
