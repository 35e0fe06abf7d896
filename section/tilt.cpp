// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/tilt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/simd.h"
#include "section/command.h"
#include "section/labels.h"
#include "section/sedimentation.h"

namespace terravel {
namespace {

// The amplitude is the number of rows a column 200 columns from the centre moves.
constexpr int kRun = 200;

// floor(a / b) for b > 0.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A pixel of the tilted picture, one by one: in the columns no group covers, and in the groups
// of steeper shifts.
inline Colour Tilted(const Colour* from, int w, int h, int x, int y, int shift, Colour background) {
  const int row = y - shift;
  return row >= 0 && row < h ? from[static_cast<std::ptrdiff_t>(row) * w + x] : background;
}

// The most rows a group of columns takes its pixels from; a group of steeper shifts goes pixel
// by pixel. Over 16 columns the strongest tilt spans 5 rows.
constexpr int kMaxRows = 8;

// Rows `first` to `last` of the group of kLanes columns at `x`, whose shifts are low to
// low + kRows - 1, each lane of row y taken from row y - its shift by the mask of that shift.
// The source rows all lie in the picture.
template <int kLanes, int kRows>
[[gnu::always_inline]] inline void TiltGroupRows(const Colour* from, Colour* to,
                                                 std::ptrdiff_t stride, int x, int low, int first,
                                                 int last, const std::uint32_t* masks) {
  using Group = PixelGroup<kLanes>;
  // Through memcpy: a pixel's address has no vector alignment.
  Group mask[static_cast<std::size_t>(kRows)];
  std::memcpy(mask, masks, sizeof mask);
  // window[d] holds row y - low - d: from one row to the next the window slides down by one
  // row, so that each row loads one row only, where the compiler keeps the window in registers.
  Group window[static_cast<std::size_t>(kRows)];
  const Colour* source = from + (first - low) * stride + x;
  // Before the first row's slide, window[e] holds row first - 1 - low - e.
  if constexpr (kRows > 1) {
    for (int e = 0; e + 1 < kRows; ++e) {
      std::memcpy(&window[e], source - (e + 1) * stride, sizeof window[e]);
    }
  }
  Colour* out = to + first * stride + x;
  for (int y = first; y <= last; ++y, source += stride, out += stride) {
    for (int d = kRows - 1; d > 0; --d) window[d] = window[d - 1];
    std::memcpy(&window[0], source, sizeof window[0]);
    Group value = window[0];
    for (int d = 1; d < kRows; ++d) value = mask[d] ? window[d] : value;
    std::memcpy(out, &value, sizeof value);
  }
}

// TiltGroupRows for `rows` source rows, 1 to kMaxRows, each count with its own loop.
template <int kLanes, int kRows = 1>
[[gnu::always_inline]] inline void TiltGroup(int rows, const Colour* from, Colour* to,
                                             std::ptrdiff_t stride, int x, int low, int first,
                                             int last, const std::uint32_t* masks) {
  if constexpr (kRows < kMaxRows) {
    if (rows != kRows) {
      TiltGroup<kLanes, kRows + 1>(rows, from, to, stride, x, low, first, last, masks);
      return;
    }
  }
  TiltGroupRows<kLanes, kRows>(from, to, stride, x, low, first, last, masks);
}

// Rows `first` to `last` - 1 of the group of kLanes columns at `x`, where some of the source
// rows, or all, lie outside the picture: those lanes take the background.
template <int kLanes>
[[gnu::always_inline]] inline void TiltGroupEdge(int rows, const Colour* from, Colour* to, int w,
                                                 int h, int x, int low, int first, int last,
                                                 const std::uint32_t* masks, Colour background) {
  using Group = PixelGroup<kLanes>;
  const std::ptrdiff_t stride = w;
  for (int y = first; y < last; ++y) {
    Group value = background - Group{};
    for (int d = 0; d < rows; ++d) {
      const int source = y - low - d;
      if (source < 0 || source >= h) continue;
      Group row;
      Group mask;
      std::memcpy(&row, from + source * stride + x, sizeof row);
      std::memcpy(&mask, masks + d * kLanes, sizeof mask);
      value = mask ? row : value;
    }
    std::memcpy(to + y * stride + x, &value, sizeof value);
  }
}

// The tilted picture `to` from `from`, kLanes columns at a time as one vector, each group down
// all its rows: the shifts of neighbouring columns are a few neighbouring values, low to
// low + n - 1, and each row of the group picks its lanes from the n rows it takes pixels from.
// The columns no group covers, and groups of steeper shifts, go pixel by pixel.
template <int kLanes>
[[gnu::always_inline]] inline void TiltRows(const Colour* from, Colour* to, int w, int h,
                                            const int* shift, Colour background) {
  const std::ptrdiff_t stride = w;
  auto one_by_one = [&](int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x)
        to[y * stride + x] = Tilted(from, w, h, x, y, shift[x], background);
    }
  };
  std::uint32_t masks[static_cast<std::size_t>(kMaxRows * kLanes)];
  int x = 0;
  for (; x + kLanes <= w; x += kLanes) {
    const int low = *std::min_element(shift + x, shift + x + kLanes);
    const int n = *std::max_element(shift + x, shift + x + kLanes) - low + 1;
    if (n > kMaxRows) {
      one_by_one(x, x + kLanes, 0, h);
      continue;
    }
    for (int d = 0; d < n; ++d) {
      for (int lane = 0; lane < kLanes; ++lane) {
        masks[d * kLanes + lane] = shift[x + lane] == low + d ? ~std::uint32_t{0} : 0;
      }
    }
    // Row y reads rows y - low - n + 1 to y - low: all in the picture from row low + n - 1 to
    // row h - 1 + low. The rows above and below take background where their source lies
    // outside.
    const int first = std::clamp(low + n - 1, 0, h);
    const int last = std::max(std::min(h - 1 + low, h - 1), first - 1);
    if (first <= last) TiltGroup<kLanes>(n, from, to, stride, x, low, first, last, masks);
    TiltGroupEdge<kLanes>(n, from, to, w, h, x, low, 0, first, masks, background);
    TiltGroupEdge<kLanes>(n, from, to, w, h, x, low, last + 1, h, masks, background);
  }
  one_by_one(x, w, 0, h);
}

using TiltLoop = void (*)(const Colour*, Colour*, int, int, const int*, Colour);

// Four columns at a time on any x86-64 (SSE2) and in WebAssembly (SIMD128), eight where the
// processor has AVX2, sixteen where it has AVX-512.
void TiltRows4(const Colour* from, Colour* to, int w, int h, const int* shift, Colour background) {
  TiltRows<4>(from, to, w, h, shift, background);
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] void TiltRows8(const Colour* from, Colour* to, int w, int h,
                                       const int* shift, Colour background) {
  TiltRows<8>(from, to, w, h, shift, background);
}
[[gnu::target("avx512f,avx512bw")]] void TiltRows16(const Colour* from, Colour* to, int w, int h,
                                                    const int* shift, Colour background) {
  TiltRows<16>(from, to, w, h, shift, background);
}
#else
constexpr TiltLoop TiltRows8 = TiltRows4;
constexpr TiltLoop TiltRows16 = TiltRows4;
#endif

}  // namespace

int TiltShift(int x, int w, int amplitude) {
  return FloorDiv(2 * (x - w / 2) * amplitude + kRun, 2 * kRun);
}

bool BasculementPossible(const Bitmap& picture, int amplitude) {
  return BasculementPossible(TopRockRows(picture), picture.Height(), amplitude);
}

bool BasculementPossible(std::span<const int> top, int h, int amplitude) {
  const int w = static_cast<int>(top.size());
  for (int x = 0; x < w; ++x) {
    const int s = top[static_cast<std::size_t>(x)];
    if (s < h && s + TiltShift(x, w, amplitude) < kHighestSurface) return false;
  }
  return true;
}

int TiltLanes() {
#if defined(__x86_64__)
  if (SimdHere() == Simd::kAvx512) return 16;
  if (SimdHere() == Simd::kAvx2) return 8;
#endif
  return 4;
}

void Basculement(Canvas& observe, int amplitude) {
  Basculement(observe, amplitude, TiltLanes());
}

void Basculement(Canvas& observe, int amplitude, int lanes) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  if (w == 0 || h == 0) return;
  // 1. The shift v(x) of every column: from column to column the numerator of TiltShift grows
  //    by 2 * amplitude, so the quotient and the remainder follow without a division. Kept from
  //    one tilt to the next, with the picture below, so that nothing is allocated again.
  thread_local std::vector<int> shift;
  shift.resize(static_cast<std::size_t>(w));
  int quotient = TiltShift(0, w, amplitude);
  int remainder = 2 * (-(w / 2)) * amplitude + kRun - 2 * kRun * quotient;
  for (int x = 0; x < w; ++x) {
    shift[static_cast<std::size_t>(x)] = quotient;
    remainder += 2 * amplitude;
    while (remainder >= 2 * kRun) {
      remainder -= 2 * kRun;
      ++quotient;
    }
    while (remainder < 0) {
      remainder += 2 * kRun;
      --quotient;
    }
  }
  // 2. Pixel (x, y) takes (x, y - v(x)), background where that lies outside the picture. Into
  //    a second picture, walked row by row in the order of memory, which then takes the first
  //    one's place: in place, the columns that rise and those that sink would need opposite
  //    orders of rows.
  thread_local Bitmap tilted;
  if (tilted.Width() != w || tilted.Height() != h) tilted = Bitmap(w, h);
  const TiltLoop loop = lanes == 16 ? TiltRows16 : lanes == 8 ? TiltRows8 : TiltRows4;
  loop(picture.Row(0), tilted.Row(0), w, h, shift.data(), observe.brush_colour);
  std::swap(picture, tilted);
}

void BasculementClick(Section& section, Outside& outside) {
  // 1. Default amplitude.
  std::int16_t amplitude = 30;
  std::string suffix;
  // 2. Ask.
  if (outside.DialogueMode()) {
    ApplyAmplitudeChoice(outside.DemandeAmplitude(), amplitude, suffix, kSuffixFort);
  }
  // 3. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 4. Stop sound.
  outside.StopSound();
  // 5. Feasibility test.
  if (BasculementPossible(section.Observe.Picture(), amplitude)) {
    // 6. Sound cue.
    outside.PlayWave("Plisse.Wav");
    // 7. Snapshot.
    section.SauveTempo();
    // 8. Apply.
    Basculement(section.Observe, amplitude);
    // 9. Record event.
    section.history.push_back(kBasculement + suffix);
  }
  // 10. Normal cursor.
  outside.NormalCursor();
}

}  // namespace terravel
