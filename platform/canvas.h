// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace terravel {

// The raster operations a copy can combine source and destination with.
enum class CopyMode : std::uint32_t {
  kSrcCopy = 0x00CC0020,   // source
  kSrcPaint = 0x00EE0086,  // source OR destination
  kSrcAnd = 0x008800C6,    // source AND destination
};

// A bitmap with its drawing state: brush colour, pen colour and copy mode. The state belongs to
// the canvas and survives a change of the bitmap's content. Every primitive clips its rectangle to
// the bitmap, and a copy to its source's too, before it walks rows: whatever the rectangles, none
// writes outside the bitmap or reads outside the source, which the operations rely on.
class Canvas {
 public:
  Canvas() = default;
  explicit Canvas(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}

  Bitmap& Picture() { return bitmap_; }
  const Bitmap& Picture() const { return bitmap_; }

  Colour brush_colour = kWhite;
  Colour pen_colour = kBlack;
  CopyMode copy_mode = CopyMode::kSrcCopy;

  // Copies `source_rect` of `source` onto `dest` of this canvas, combined by the copy mode.
  // Differing sizes map nearest-neighbour: source x = sl + ((x - dl) * (sr - sl)) div (dr - dl),
  // likewise for y. A destination pixel changes only when it lies inside this bitmap and its
  // source pixel inside `source`. When `source` is this canvas's own bitmap the copy is a move:
  // every destination pixel gets the source pixel as it was before the copy.
  void CopyRect(Rect dest, const Bitmap& source, Rect source_rect);

  // Paints the part of `rect` inside the bitmap with the brush colour.
  void FillRect(Rect rect);

  // A one-pixel line of the pen colour from `from` toward `to`, without `to` itself. With
  // dx = x1 - x0 and dy = y1 - y0, when |dx| >= |dy| pixel i (0 <= i < |dx|) is
  // x = x0 + i * sign(dx), y = y0 + sign(dy) * ((2 * i * |dy| + |dx|) div (2 * |dx|)); otherwise
  // the same with x and y exchanged. Pixels outside the bitmap are skipped.
  void Polyline(Point from, Point to);

  // The colour at (x, y); kInvalidColour outside the bitmap.
  Colour Pixels(int x, int y) const { return bitmap_.Pixel(x, y); }

 private:
  Bitmap bitmap_;
};

}  // namespace terravel
