// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/assert.h"

namespace terravel {
namespace {

Colour Combine(CopyMode mode, Colour dest, Colour source) {
  switch (mode) {
    case CopyMode::kSrcPaint:
      return dest | source;
    case CopyMode::kSrcAnd:
      return dest & source;
    case CopyMode::kSrcCopy:
      break;
  }
  return source;
}

// Combines a row of `count` source pixels into the destination. The mode is chosen once for the
// row, so that each case is a plain loop the compiler runs on several pixels at once.
void CombineRow(CopyMode mode, Colour* to, const Colour* from, std::size_t count) {
  switch (mode) {
    case CopyMode::kSrcPaint:
      for (std::size_t i = 0; i < count; ++i) to[i] |= from[i];
      return;
    case CopyMode::kSrcAnd:
      for (std::size_t i = 0; i < count; ++i) to[i] &= from[i];
      return;
    case CopyMode::kSrcCopy:
      break;
  }
  MovePixels(to, from, count);
}

int Sign(int v) {
  return (v > 0) - (v < 0);
}

// The source coordinate of destination coordinate `d` along one axis.
std::int64_t SourceCoordinate(int d, int dl, int dr, int sl, int sr) {
  return sl + (std::int64_t{d} - dl) * (std::int64_t{sr} - sl) / (std::int64_t{dr} - dl);
}

}  // namespace

void Canvas::CopyRect(Rect dest, const Bitmap& source, Rect source_rect) {
  if (dest.Empty() || source_rect.Empty()) return;

  const Rect inside = Intersect(dest, bitmap_.Bounds());
  if (inside.Empty()) return;
  const int x_begin = inside.left;
  const int x_end = inside.right;
  const int y_begin = inside.top;
  const int y_end = inside.bottom;

  const bool same_size =
      dest.Width() == source_rect.Width() && dest.Height() == source_rect.Height();

  if (same_size) {
    // One to one: clip the destination so that its source lies inside the source bitmap too,
    // then move whole row segments.
    const int dx = source_rect.left - dest.left;
    const int dy = source_rect.top - dest.top;
    const Rect moved = Intersect(inside, Translate(source.Bounds(), -dx, -dy));
    if (moved.Empty()) return;
    const int x0 = moved.left;
    const int x1 = moved.right;
    const int y0 = moved.top;
    const int y1 = moved.bottom;
    // Every row segment read and written lies inside its bitmap.
    TERRAVEL_ASSERT(x0 >= 0 && x1 <= bitmap_.Width() && x0 + dx >= 0 && x1 + dx <= source.Width());
    TERRAVEL_ASSERT(y0 >= 0 && y1 <= bitmap_.Height() && y0 + dy >= 0 &&
                    y1 + dy <= source.Height());
    const std::size_t count = static_cast<std::size_t>(x1 - x0);

    if (&source == &bitmap_) {
      // A move within one bitmap: walk the rows away from the overlap. Within a row,
      // MovePixels handles the overlap of a plain copy; other modes combine from a saved row.
      std::vector<Colour> saved;
      auto move_row = [&](int y) {
        Colour* to = bitmap_.Row(y) + x0;
        const Colour* from = bitmap_.Row(y + dy) + x0 + dx;
        if (copy_mode == CopyMode::kSrcCopy) {
          MovePixels(to, from, count);
          return;
        }
        saved.assign(from, from + count);
        CombineRow(copy_mode, to, saved.data(), count);
      };
      if (dy < 0) {
        for (int y = y1 - 1; y >= y0; --y) move_row(y);
      } else {
        for (int y = y0; y < y1; ++y) move_row(y);
      }
      return;
    }

    for (int y = y0; y < y1; ++y) {
      Colour* to = bitmap_.Row(y) + x0;
      CombineRow(copy_mode, to, source.Row(y + dy) + x0 + dx, count);
    }
    return;
  }

  // A stretch. When it reads this canvas's own bitmap, read from a copy taken first.
  Bitmap copy;
  const Bitmap* from = &source;
  if (&source == &bitmap_) {
    copy = bitmap_;
    from = &copy;
  }
  std::vector<int> source_x;
  source_x.reserve(static_cast<std::size_t>(x_end - x_begin));
  for (int x = x_begin; x < x_end; ++x) {
    const std::int64_t sx =
        SourceCoordinate(x, dest.left, dest.right, source_rect.left, source_rect.right);
    source_x.push_back(sx >= 0 && sx < from->Width() ? static_cast<int>(sx) : -1);
  }
  for (int y = y_begin; y < y_end; ++y) {
    const std::int64_t sy =
        SourceCoordinate(y, dest.top, dest.bottom, source_rect.top, source_rect.bottom);
    if (sy < 0 || sy >= from->Height()) continue;
    const Colour* from_row = from->Row(static_cast<int>(sy));
    Colour* to = bitmap_.Row(y);
    for (int x = x_begin; x < x_end; ++x) {
      const int sx = source_x[static_cast<std::size_t>(x - x_begin)];
      if (sx >= 0) to[x] = Combine(copy_mode, to[x], from_row[sx]);
    }
  }
}

void Canvas::FillRect(Rect rect) {
  const Rect inside = Intersect(rect, bitmap_.Bounds());
  if (inside.Empty()) return;
  for (int y = inside.top; y < inside.bottom; ++y) {
    std::fill(bitmap_.Row(y) + inside.left, bitmap_.Row(y) + inside.right, brush_colour);
  }
}

void Canvas::Polyline(Point from, Point to) {
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  const bool steep = std::abs(dy) > std::abs(dx);
  // One pixel a step along the longer side; the other side's offset, (2 i |short| + |long|) div
  // (2 |long|), is kept as a quotient and a remainder, the quotient growing by 0 or 1 a step: no
  // division a pixel, which cost more than the pixel.
  const std::int64_t along = std::abs(std::int64_t{steep ? dy : dx});
  const std::int64_t across = std::abs(std::int64_t{steep ? dx : dy});
  const int along_x = steep ? 0 : Sign(dx);
  const int along_y = steep ? Sign(dy) : 0;
  const int across_x = steep ? Sign(dx) : 0;
  const int across_y = steep ? 0 : Sign(dy);
  int x = from.x;
  int y = from.y;
  std::int64_t remainder = along;
  for (std::int64_t i = 0; i < along; ++i) {
    bitmap_.SetPixel(x, y, pen_colour);
    x += along_x;
    y += along_y;
    remainder += 2 * across;
    if (remainder >= 2 * along) {
      remainder -= 2 * along;
      x += across_x;
      y += across_y;
    }
  }
}

}  // namespace terravel
