// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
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

// Moves `count` pixels from `from` to `to`, which may overlap, as memmove does: sixteen pixels
// at a time, read whole before they are written, walking away from the overlap, then four, then
// one by one.
inline void MovePixelsInBlocks(Colour* to, const Colour* from, std::size_t count) {
  using Four = Colour __attribute__((vector_size(16)));
  constexpr std::size_t kFour = 4;
  constexpr std::size_t kSixteen = 4 * kFour;
  auto load = [](const Colour* at) {
    Four four;
    std::memcpy(&four, at, sizeof four);
    return four;
  };
  auto store = [](Colour* at, Four four) { std::memcpy(at, &four, sizeof four); };
  auto move_sixteen = [&](std::size_t at) {
    const Four a = load(from + at);
    const Four b = load(from + at + kFour);
    const Four c = load(from + at + 2 * kFour);
    const Four d = load(from + at + 3 * kFour);
    store(to + at, a);
    store(to + at + kFour, b);
    store(to + at + 2 * kFour, c);
    store(to + at + 3 * kFour, d);
  };
  std::size_t i = 0;
  if (std::less_equal<>{}(to, from)) {
    for (; i + kSixteen <= count; i += kSixteen) move_sixteen(i);
    for (; i + kFour <= count; i += kFour) store(to + i, load(from + i));
    for (; i < count; ++i) to[i] = from[i];
    return;
  }
  for (; i + kSixteen <= count; i += kSixteen) move_sixteen(count - i - kSixteen);
  for (; i + kFour <= count; i += kFour)
    store(to + count - i - kFour, load(from + count - i - kFour));
  while (i < count) {
    ++i;
    to[count - i] = from[count - i];
  }
}

// Moves `count` pixels from `from` to `to`, which may overlap, as memmove does. Emscripten's
// memmove hands every move of 512 bytes or more to JavaScript, a round trip that costs more than
// the pieces of rows it moves: in WebAssembly the pixels are moved in blocks, inside the module.
inline void MovePixels(Colour* to, const Colour* from, std::size_t count) {
#if defined(__wasm__)
  MovePixelsInBlocks(to, from, count);
#else
  std::memmove(to, from, count * sizeof(Colour));
#endif
}

}  // namespace terravel
