// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/tilt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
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

// Column x of the picture moved by `shift` rows in place, pixel by pixel: in the columns no
// group covers, and in the groups of steeper shifts. A column that rises is walked from the top,
// one that sinks from the bottom, so that each pixel is read before it is written over.
inline void TiltColumn(Colour* picture, std::ptrdiff_t stride, int h, int x, int shift,
                       Colour background) {
  Colour* column = picture + x;
  auto tilted = [&](int y) {
    const int row = y - shift;
    return row >= 0 && row < h ? column[row * stride] : background;
  };
  if (shift <= 0) {
    for (int y = 0; y < h; ++y) column[y * stride] = tilted(y);
  } else {
    for (int y = h - 1; y >= 0; --y) column[y * stride] = tilted(y);
  }
}

// The most rows a group of columns takes its pixels from; a group of steeper shifts goes pixel
// by pixel. Over 16 columns the strongest tilt spans 5 rows.
constexpr int kMaxRows = 8;

// The group of kLanes columns at `x` moved in place, each of its rows y taken lane by lane from
// the kRows rows y - low to y - low - kRows + 1 (top-down) or y - high to y - high + kRows - 1
// (bottom-up) by the masks of those shifts, `masks[d]` for the d-th. A group that has a column
// rising or still (low <= 0) is walked from the top, every row it reads then lying at or below
// the row written; a group that only sinks from the bottom. A window of rows, which the compiler
// keeps in registers, holds the rows still to be read after they are written over: each row
// loads one row only. Rows read outside the picture are background.
template <int kLanes, int kRows>
[[gnu::always_inline]] inline void TiltGroupRows(Colour* picture, std::ptrdiff_t stride, int h,
                                                 int x, int low, bool down,
                                                 const std::uint32_t* masks, Colour background) {
  using Group = PixelGroup<kLanes>;
  // Through memcpy: a pixel's address has no vector alignment.
  Group mask[static_cast<std::size_t>(kRows)];
  std::memcpy(mask, masks, sizeof mask);
  const Group water = background - Group{};
  const int high = low + kRows - 1;
  const int step = down ? 1 : -1;
  const int first = down ? 0 : h - 1;
  // The row the first row written reads last; the others follow it one row a step.
  const int newest = first - (down ? low : high);
  // window[d] holds row newest(y) - step * d; before the first slide, row newest - step * (d + 1).
  // No lambdas: they would not take the loop's vector extension. Set at first, which g++ -O3
  // otherwise takes for a read before any write.
  Group window[static_cast<std::size_t>(kRows)]{};
  if constexpr (kRows > 1) {
    for (int e = 0; e + 1 < kRows; ++e) {
      const int row = newest - step * (e + 1);
      window[e] = water;
      if (row >= 0 && row < h) std::memcpy(&window[e], picture + row * stride + x, sizeof(Group));
    }
  }
  // The rows whose newest row lies in the picture, then those that read the background. Offsets
  // rather than pointers: walking up, the last step leaves the picture.
  const int loads = std::clamp(down ? h + low : h - high, 0, h);
  const std::ptrdiff_t move = step * stride;
  std::ptrdiff_t source = newest * stride + x;
  std::ptrdiff_t out = first * stride + x;
  for (int i = 0; i < h; ++i, source += move, out += move) {
    for (int d = kRows - 1; d > 0; --d) window[d] = window[d - 1];
    if (i < loads) {
      std::memcpy(&window[0], picture + source, sizeof(Group));
    } else {
      window[0] = water;
    }
    Group value = window[0];
    // A select by bits: g++ 12 fails on this loop's `mask ? window : value` at -O3.
    for (int d = 1; d < kRows; ++d) value = (window[d] & mask[d]) | (value & ~mask[d]);
    std::memcpy(picture + out, &value, sizeof value);
  }
}

// TiltGroupRows for `rows` source rows, 1 to kMaxRows, each count with its own loop.
template <int kLanes, int kRows = 1>
[[gnu::always_inline]] inline void TiltGroup(int rows, Colour* picture, std::ptrdiff_t stride,
                                             int h, int x, int low, bool down,
                                             const std::uint32_t* masks, Colour background) {
  if constexpr (kRows < kMaxRows) {
    if (rows != kRows) {
      TiltGroup<kLanes, kRows + 1>(rows, picture, stride, h, x, low, down, masks, background);
      return;
    }
  }
  TiltGroupRows<kLanes, kRows>(picture, stride, h, x, low, down, masks, background);
}

// The picture tilted in place, kLanes columns at a time as one vector, each group down (or up)
// all its rows: the shifts of neighbouring columns are a few neighbouring values, low to
// low + n - 1, and each row of the group picks its lanes from the n rows it takes pixels from.
// The columns no group covers, and groups of steeper shifts, go pixel by pixel.
template <int kLanes>
[[gnu::always_inline]] inline void TiltRows(Colour* picture, int w, int h, const int* shift,
                                            Colour background) {
  const std::ptrdiff_t stride = w;
  std::uint32_t masks[static_cast<std::size_t>(kMaxRows * kLanes)];
  int x = 0;
  for (; x + kLanes <= w; x += kLanes) {
    const int low = *std::min_element(shift + x, shift + x + kLanes);
    const int n = *std::max_element(shift + x, shift + x + kLanes) - low + 1;
    if (n > kMaxRows) {
      for (int lane = 0; lane < kLanes; ++lane) {
        TiltColumn(picture, stride, h, x + lane, shift[x + lane], background);
      }
      continue;
    }
    // The d-th row of the window: shift low + d walking down, low + n - 1 - d walking up.
    const bool down = low <= 0;
    for (int d = 0; d < n; ++d) {
      const int of = down ? low + d : low + n - 1 - d;
      for (int lane = 0; lane < kLanes; ++lane) {
        masks[d * kLanes + lane] = shift[x + lane] == of ? ~std::uint32_t{0} : 0;
      }
    }
    TiltGroup<kLanes>(n, picture, stride, h, x, low, down, masks, background);
  }
  for (; x < w; ++x) TiltColumn(picture, stride, h, x, shift[x], background);
}

using TiltLoop = void (*)(Colour*, int, int, const int*, Colour);

// Four columns at a time on any x86-64 (SSE2) and in WebAssembly (SIMD128), eight where the
// processor has AVX2, sixteen where it has AVX-512.
void TiltRows4(Colour* picture, int w, int h, const int* shift, Colour background) {
  TiltRows<4>(picture, w, h, shift, background);
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] void TiltRows8(Colour* picture, int w, int h, const int* shift,
                                       Colour background) {
  TiltRows<8>(picture, w, h, shift, background);
}
[[gnu::target("avx512f,avx512bw")]] void TiltRows16(Colour* picture, int w, int h, const int* shift,
                                                    Colour background) {
  TiltRows<16>(picture, w, h, shift, background);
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

std::optional<bool> BasculementChanges(std::span<const int> top_rock_rows, int h, int amplitude) {
  const int w = static_cast<int>(top_rock_rows.size());
  for (int x = 0; x < w; ++x) {
    const int s = top_rock_rows[static_cast<std::size_t>(x)];
    const int shift = TiltShift(x, w, amplitude);
    if (shift != 0 && s < h && s >= std::abs(shift)) return true;
  }
  return std::nullopt;
}

void Basculement(Canvas& observe, int amplitude) {
  Basculement(observe, amplitude, PixelLanesHere());
}

void Basculement(Canvas& observe, int amplitude, int lanes) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  if (w == 0 || h == 0) return;
  // 1. The shift v(x) of every column: from column to column the numerator of TiltShift grows
  //    by 2 * amplitude, so the quotient and the remainder follow without a division. Kept from
  //    one tilt to the next, so that nothing is allocated again.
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
  // 2. Pixel (x, y) takes (x, y - v(x)), background where that lies outside the picture: in
  //    place, column by column, each pixel read before it is written over.
  const TiltLoop loop = lanes == 16 ? TiltRows16 : lanes == 8 ? TiltRows8 : TiltRows4;
  loop(picture.Row(0), w, h, shift.data(), observe.brush_colour);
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
