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
// the row written; a group that only sinks from the bottom. A window of rows (GroupRows::kWindow),
// which GCC keeps in registers, holds the rows still to be read after they are written over: each
// row loads one row only. Rows read outside the picture are background.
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

// `pairs` pairs of rows of the group at `column` whose shifts are low to low + kRows - 1, by
// loads, from rows t and t + 1 on, the next pair `step` (2 or -2) rows further: row t + 1 takes
// shift low + d, the lanes of `mask[d]`, from row t + 1 - low - d, and row t takes it from the row
// that gives row t + 1 its shift low + d + 1, so that the two rows load kRows + 1 rows. Every load
// comes before both stores; every row read lies in the picture.
template <int kLanes, int kRows>
[[gnu::always_inline]] inline void TiltPairsLoads(Colour* column, std::ptrdiff_t stride, int t,
                                                  int pairs, int step, int low,
                                                  const PixelGroup<kLanes>* mask) {
  using Group = PixelGroup<kLanes>;
  // Offsets rather than pointers: the last step leaves the picture.
  std::ptrdiff_t offset = (t + 1) * stride;
  const std::ptrdiff_t move = step * stride;
  for (int i = 0; i < pairs; ++i, offset += move) {
    Colour* const bottom = column + offset;
    const Colour* const from = bottom - low * stride;
    Group lower;
    std::memcpy(&lower, from, sizeof lower);
    Group upper = lower;
    for (int d = 1; d <= kRows; ++d) {
      Group row;
      std::memcpy(&row, from - d * stride, sizeof row);
      if (d < kRows) lower = mask[d] ? row : lower;
      upper = d == 1 ? row : mask[d - 1] ? row : upper;
    }
    std::memcpy(bottom, &lower, sizeof lower);
    std::memcpy(bottom - stride, &upper, sizeof upper);
  }
}

// TiltPairsLoads for `rows` source rows, 1 to kMaxRows, each count with its own loop.
template <int kLanes, int kRows = 1>
[[gnu::always_inline]] inline void TiltPairs(int rows, Colour* column, std::ptrdiff_t stride, int t,
                                             int pairs, int step, int low,
                                             const PixelGroup<kLanes>* mask) {
  if constexpr (kRows < kMaxRows) {
    if (rows != kRows) {
      TiltPairs<kLanes, kRows + 1>(rows, column, stride, t, pairs, step, low, mask);
      return;
    }
  }
  TiltPairsLoads<kLanes, kRows>(column, stride, t, pairs, step, low, mask);
}

// The group of kLanes columns at `x` whose `rows` shifts, low to low + rows - 1, are all of one
// sign, moved in place by loads (GroupRows::kLoads): each row loads anew the rows it takes pixels
// from, shift low + d taking the lanes of `masks[d]`. A group that rises (shifts <= 0) reads only
// rows at or below the row written and is walked from the top; one that sinks (shifts >= 0), from
// the bottom. Two rows at a time where every row read lies in the picture; then, one by one, the
// row left over and those that read background outside the picture.
template <int kLanes>
[[gnu::always_inline]] inline void TiltGroupLoads(int rows, Colour* picture, std::ptrdiff_t stride,
                                                  int h, int x, int low, const std::uint32_t* masks,
                                                  Colour background) {
  using Group = PixelGroup<kLanes>;
  // Through memcpy: a pixel's address has no vector alignment.
  Group mask[static_cast<std::size_t>(kMaxRows)];
  std::memcpy(mask, masks, static_cast<std::size_t>(rows) * sizeof(Group));
  const Group water = background - Group{};
  const int high = low + rows - 1;
  const bool rises = high <= 0;
  // Rows `inside` to `end` - 1 read the picture only: the rows high rows below its top and -low
  // rows above its bottom.
  const int inside = std::clamp(high, 0, h);
  const int end = std::clamp(h + low, inside, h);
  const int pairs = (end - inside) / 2;
  Colour* const column = picture + x;
  TiltPairs<kLanes>(rows, column, stride, rises ? inside : end - 2, pairs, rises ? 2 : -2, low,
                    mask);
  const int step = rises ? 1 : -1;
  for (int y = rises ? inside + 2 * pairs : end - 1 - 2 * pairs; y >= 0 && y < h; y += step) {
    Group value = water;
    for (int d = 0; d < rows; ++d) {
      const int row = y - low - d;
      Group source = water;
      if (row >= 0 && row < h) std::memcpy(&source, column + row * stride, sizeof source);
      value = d == 0 ? source : mask[d] ? source : value;
    }
    std::memcpy(column + y * stride, &value, sizeof value);
  }
}

// The picture tilted in place, kLanes columns at a time as one vector, each group down (or up)
// all its rows: the shifts of neighbouring columns are a few neighbouring values, low to
// low + n - 1, and each row of the group picks its lanes from the n rows it takes pixels from.
// The columns no group covers, and groups of steeper shifts, go pixel by pixel; so do, in the way
// of loads, the groups that both rise and sink (three shifts at least, which 4 columns never span
// at the program's amplitudes), and there a group that does not move is left as it is.
template <int kLanes, GroupRows kWay>
[[gnu::always_inline]] inline void TiltRows(Colour* picture, int w, int h, const int* shift,
                                            Colour background) {
  const std::ptrdiff_t stride = w;
  std::uint32_t masks[static_cast<std::size_t>(kMaxRows * kLanes)];
  int x = 0;
  for (; x + kLanes <= w; x += kLanes) {
    const int low = *std::min_element(shift + x, shift + x + kLanes);
    const int n = *std::max_element(shift + x, shift + x + kLanes) - low + 1;
    const int high = low + n - 1;
    constexpr bool kLoads = kWay == GroupRows::kLoads;
    if (kLoads && low == 0 && high == 0) continue;
    if (n > kMaxRows || (kLoads && low < 0 && high > 0)) {
      for (int lane = 0; lane < kLanes; ++lane) {
        TiltColumn(picture, stride, h, x + lane, shift[x + lane], background);
      }
      continue;
    }
    // The d-th row of the window: shift low + d walking down, low + n - 1 - d walking up; the
    // loads take shift low + d either way.
    const bool down = low <= 0;
    for (int d = 0; d < n; ++d) {
      const int of = kLoads || down ? low + d : low + n - 1 - d;
      for (int lane = 0; lane < kLanes; ++lane) {
        masks[d * kLanes + lane] = shift[x + lane] == of ? ~std::uint32_t{0} : 0;
      }
    }
    if constexpr (kLoads) {
      TiltGroupLoads<kLanes>(n, picture, stride, h, x, low, masks, background);
    } else {
      TiltGroup<kLanes>(n, picture, stride, h, x, low, down, masks, background);
    }
  }
  for (; x < w; ++x) TiltColumn(picture, stride, h, x, shift[x], background);
}

using TiltLoop = void (*)(Colour*, int, int, const int*, Colour);

// Four columns at a time on any x86-64 (SSE2) and in WebAssembly (SIMD128), eight where the
// processor has AVX2, sixteen where it has AVX-512. Each way of walking the rows is a function of
// its own, so that the page's engine, which optimises a function once it has run a while, compiles
// only the one it runs.
template <GroupRows kWay>
void TiltRows4(Colour* picture, int w, int h, const int* shift, Colour background) {
  TiltRows<4, kWay>(picture, w, h, shift, background);
}
#if defined(__x86_64__)
template <GroupRows kWay>
[[gnu::target("avx2")]] void TiltRows8(Colour* picture, int w, int h, const int* shift,
                                       Colour background) {
  TiltRows<8, kWay>(picture, w, h, shift, background);
}
template <GroupRows kWay>
[[gnu::target("avx512f,avx512bw")]] void TiltRows16(Colour* picture, int w, int h, const int* shift,
                                                    Colour background) {
  TiltRows<16, kWay>(picture, w, h, shift, background);
}
#else
template <GroupRows kWay>
constexpr TiltLoop TiltRows8 = TiltRows4<kWay>;
template <GroupRows kWay>
constexpr TiltLoop TiltRows16 = TiltRows4<kWay>;
#endif
// The loops by number of lanes (4, 8, 16) and way (kWindow, kLoads).
constexpr TiltLoop kTiltLoops[3][2] = {
    {TiltRows4<GroupRows::kWindow>, TiltRows4<GroupRows::kLoads>},
    {TiltRows8<GroupRows::kWindow>, TiltRows8<GroupRows::kLoads>},
    {TiltRows16<GroupRows::kWindow>, TiltRows16<GroupRows::kLoads>},
};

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
  Basculement(observe, amplitude, PixelLanesHere(), GroupRowsHere());
}

void Basculement(Canvas& observe, int amplitude, int lanes, GroupRows rows) {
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
  const TiltLoop loop = kTiltLoops[lanes == 16 ? 2 : lanes == 8 ? 1 : 0][rows == GroupRows::kLoads];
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
