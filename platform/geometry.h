// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

namespace terravel {

struct Point {
  int x = 0;
  int y = 0;
};

// (left, top, right, bottom), right and bottom exclusive. A rectangle whose right edge is not
// greater than its left edge, or whose bottom is not greater than its top, covers no pixel.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The pixels both rectangles cover; empty when either is.
constexpr Rect Intersect(Rect a, Rect b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// `r` moved by (dx, dy).
constexpr Rect Translate(Rect r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace terravel
