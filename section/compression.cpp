// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/compression.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/simd.h"
#include "section/command.h"
#include "section/labels.h"

namespace terravel {
namespace {

// The extended number nearest to 6 pi (18.849555921538759...): the wave has three periods
// across the picture.
constexpr long double kSixPi = 18.84955592153875943077586029967701728L;

// A section keeps its width and folds at three amplitudes only.
constexpr std::size_t kKeptShiftTables = 3;

// The shift of every column of a picture `w` columns wide. The sine in extended precision costs
// about a fifth of a microsecond a column, more than the fold spends moving that column's
// pixels, so the last tables computed are kept, one set per thread.
const std::vector<int>& ColumnShifts(int w, int amplitude) {
  struct Table {
    int w;
    int amplitude;
    std::vector<int> shifts;
  };
  thread_local std::vector<Table> tables;
  for (const Table& table : tables) {
    if (table.w == w && table.amplitude == amplitude) return table.shifts;
  }
  if (tables.size() == kKeptShiftTables) tables.erase(tables.begin());
  Table& table =
      tables.emplace_back(Table{w, amplitude, std::vector<int>(static_cast<std::size_t>(w))});
  for (int x = 0; x < w; ++x) {
    table.shifts[static_cast<std::size_t>(x)] = ColumnShift(x, w, amplitude);
  }
  return table.shifts;
}

// A group of columns side by side moves as one vector of pixels. Across a section's folds the
// shift changes by at most one from a column to the next, so the rows a group row takes its
// pixels from are a few neighbouring rows: y - smax to y - smin, the window. Each row of the group
// picks its pixels from the window's rows by the mask of each shift, the window sliding up one row
// per row written (FoldRows). Group is a vector of pixels.
template <int kLanes>
using Group = PixelGroup<kLanes>;

// A group read or written at any pixel's address: a packed member has no alignment to keep.
template <int kLanes>
struct __attribute__((packed, may_alias)) UnalignedGroup {
  Group<kLanes> value;
};

// The widest window of rows; a group of steeper shifts moves column by column.
template <int kLanes>
constexpr int kMaxWindow = 2 * kLanes;

// Rows `first` to `last` of the group at `column`, bottom row first. Shift smin + d takes the
// lanes of mask[d].
template <int kLanes, int kWindow, FoldRows kRows>
[[gnu::always_inline]] inline void FoldGroupRows(Colour* column, std::ptrdiff_t w, int first,
                                                 int last, int smin, const Group<kLanes>* mask) {
  Colour* to = column + last * w;
  if constexpr (kRows == FoldRows::kLoads) {
    using Unaligned = UnalignedGroup<kLanes>;
    int y = last;
    // Two rows at a time: row y - 1 takes its shift smin + e from the row that gives row y its
    // shift smin + e + 1, so the two rows load kWindow + 1 rows. Every load comes before both
    // stores.
    for (; y - 1 >= first; y -= 2, to -= 2 * w) {
      const Colour* from = to - smin * w;
      Group<kLanes> value = reinterpret_cast<const Unaligned*>(from)->value;
      Group<kLanes> below = {};
      for (int d = 1; d <= kWindow; ++d) {
        const Group<kLanes> row = reinterpret_cast<const Unaligned*>(from - d * w)->value;
        if (d < kWindow) value = mask[d] ? row : value;
        below = d == 1 ? row : (mask[d - 1] ? row : below);
      }
      reinterpret_cast<Unaligned*>(to)->value = value;
      reinterpret_cast<Unaligned*>(to - w)->value = below;
    }
    if (y == first) {
      const Colour* from = to - smin * w;
      Group<kLanes> value = reinterpret_cast<const Unaligned*>(from)->value;
      for (int d = 1; d < kWindow; ++d) {
        value = mask[d] ? reinterpret_cast<const Unaligned*>(from - d * w)->value : value;
      }
      reinterpret_cast<Unaligned*>(to)->value = value;
    }
    return;
  }
  // window[d] holds row y - smin - d; the top one is loaded in each row's step.
  Group<kLanes> window[static_cast<std::size_t>(kWindow)];
  const Colour* top = to - (smin + kWindow - 1) * w;
  for (int d = 0; d + 1 < kWindow; ++d)
    window[d] = reinterpret_cast<const UnalignedGroup<kLanes>*>(to - (smin + d) * w)->value;
  for (int y = last; y >= first; --y, to -= w, top -= w) {
    window[kWindow - 1] = reinterpret_cast<const UnalignedGroup<kLanes>*>(top)->value;
    Group<kLanes> value = window[0];
    for (int d = 1; d < kWindow; ++d) value = mask[d] ? window[d] : value;
    reinterpret_cast<UnalignedGroup<kLanes>*>(to)->value = value;
    for (int d = 0; d + 1 < kWindow; ++d) window[d] = window[d + 1];
  }
}

// FoldGroupRows for a window of `size` rows, 1 to kMaxWindow, each size with its own loop.
template <int kLanes, FoldRows kRows, int kWindow = 1>
[[gnu::always_inline]] inline void FoldGroup(int size, Colour* column, std::ptrdiff_t w, int first,
                                             int last, int smin, const Group<kLanes>* mask) {
  if constexpr (kWindow < kMaxWindow<kLanes>) {
    if (size != kWindow) {
      FoldGroup<kLanes, kRows, kWindow + 1>(size, column, w, first, last, smin, mask);
      return;
    }
  }
  FoldGroupRows<kLanes, kWindow, kRows>(column, w, first, last, smin, mask);
}

// The groups of kLanes columns from the left edge; gives how many columns they cover. The
// groups are independent: each is walked down all its rows before the next.
template <int kLanes, FoldRows kRows>
[[gnu::always_inline]] inline int FoldGroups(Bitmap& picture, const int* shifts, int first,
                                             int last) {
  const std::ptrdiff_t w = picture.Width();
  int x = 0;
  for (; x + kLanes <= w; x += kLanes) {
    const int smin = *std::min_element(shifts + x, shifts + x + kLanes);
    const int smax = *std::max_element(shifts + x, shifts + x + kLanes);
    const int size = smax - smin + 1;
    // A group that does not move is left as it is.
    if (smax == 0) continue;
    if (size > kMaxWindow<kLanes>) {
      for (int lane = 0; lane < kLanes; ++lane) {
        const std::ptrdiff_t back = std::ptrdiff_t{shifts[x + lane]} * w;
        Colour* to = picture.Pixels().data() + last * w + x + lane;
        for (int y = last; y >= first; --y, to -= w) *to = to[-back];
      }
      continue;
    }
    // Shift smin + d takes the lanes whose shift it is: one comparison a mask, where filling
    // the masks lane by lane cleared all kMaxWindow of them first.
    Group<kLanes> lane_shifts;
    std::memcpy(&lane_shifts, shifts + x, sizeof lane_shifts);
    Group<kLanes> mask[kMaxWindow<kLanes>];
    for (int d = 0; d < size; ++d) {
      mask[d] =
          reinterpret_cast<Group<kLanes>>(lane_shifts == static_cast<std::uint32_t>(smin + d));
    }
    FoldGroup<kLanes, kRows>(size, picture.Pixels().data() + x, w, first, last, smin, mask);
  }
  return x;
}

// Four columns at a time on any x86-64 (SSE2) and in WebAssembly (SIMD128), eight where the
// processor has AVX2, sixteen where it has AVX-512.
int FoldGroups4(Bitmap& picture, const int* shifts, int first, int last, FoldRows rows) {
  return rows == FoldRows::kWindow ? FoldGroups<4, FoldRows::kWindow>(picture, shifts, first, last)
                                   : FoldGroups<4, FoldRows::kLoads>(picture, shifts, first, last);
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] int FoldGroups8(Bitmap& picture, const int* shifts, int first, int last,
                                        FoldRows rows) {
  return rows == FoldRows::kWindow ? FoldGroups<8, FoldRows::kWindow>(picture, shifts, first, last)
                                   : FoldGroups<8, FoldRows::kLoads>(picture, shifts, first, last);
}
[[gnu::target("avx512f,avx512bw")]] int FoldGroups16(Bitmap& picture, const int* shifts, int first,
                                                     int last, FoldRows rows) {
  return rows == FoldRows::kWindow ? FoldGroups<16, FoldRows::kWindow>(picture, shifts, first, last)
                                   : FoldGroups<16, FoldRows::kLoads>(picture, shifts, first, last);
}
#endif

}  // namespace

int ColumnShift(int x, int w, int amplitude) {
  // 1. The column's place across the width.
  const long double q = static_cast<long double>(x) / static_cast<long double>(w);
  // 2. Three periods across it.
  const long double a = q * kSixPi;
  // 3. The sine, from 0 to 2.
  const long double v = std::sin(a) + 1.0L;
  // 4. The default rounding mode sends halves to the even neighbour. Unlike nearbyint, rint
  //    does not save and restore the floating-point environment around the rounding.
  return static_cast<int>(std::rint(v * (amplitude * 0.5L)));
}

int FoldLanes() {
#if defined(__x86_64__)
  if (SimdHere() == Simd::kAvx512) return 16;
  if (SimdHere() == Simd::kAvx2) return 8;
#endif
  return 4;
}

FoldRows FoldRowsHere() {
#if defined(__wasm__)
  return FoldRows::kLoads;
#else
  return FoldRows::kWindow;
#endif
}

void Plissage(Canvas& observe, int amplitude) {
  Plissage(observe, amplitude, FoldLanes(), FoldRowsHere());
}

void Plissage(Canvas& observe, int amplitude, [[maybe_unused]] int lanes, FoldRows rows) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  // 1. The shift of every column, and how far back in the pixels its source lies.
  const std::vector<int>& shifts = ColumnShifts(w, amplitude);
  std::vector<std::ptrdiff_t> back(shifts.begin(), shifts.end());
  for (std::ptrdiff_t& b : back) b *= w;
  const std::ptrdiff_t* from = back.data();

  // 2. Rows A to H - 2 of column x take what rows A - s(x) to H - 2 - s(x) held. Each column
  //    moves on its own, so the picture can be walked row by row.
  const int first = std::max(amplitude, 0);
  const int last = h - 2;
  if (amplitude < 0) {
    // Every column moves up: walking the rows from the top reads each source pixel before its
    // row is written. A source below the last row leaves its pixel.
    for (int y = first; y <= last; ++y) {
      Colour* to = picture.Row(y);
      for (std::ptrdiff_t x = 0; x < w; ++x) {
        if (y - shifts[static_cast<std::size_t>(x)] < h) to[x] = to[x - from[x]];
      }
    }
    return;
  }
  // Every column moves down, its sources on its own row or above: walking each column's rows
  // from the bottom reads every source pixel before its row is written. The columns that no
  // group covers move one by one.
  if (last < first) return;
#if defined(__x86_64__)
  const int grouped = lanes == 16  ? FoldGroups16(picture, shifts.data(), first, last, rows)
                      : lanes == 8 ? FoldGroups8(picture, shifts.data(), first, last, rows)
                                   : FoldGroups4(picture, shifts.data(), first, last, rows);
#else
  const int grouped = FoldGroups4(picture, shifts.data(), first, last, rows);
#endif
  for (int x = grouped; x < w; ++x) {
    const std::ptrdiff_t source = -from[x];
    for (int y = last; y >= first; --y) {
      Colour* const to = picture.Row(y) + x;
      *to = to[source];
    }
  }
}

void PlissaClick(Section& section, Outside& outside) {
  // 1. Default amplitude.
  section.AmplitudePlissage = 30;
  std::string suffix;
  // 2. Ask.
  if (outside.DialogueMode()) {
    ApplyAmplitudeChoice(outside.DemandeAmplitude(), section.AmplitudePlissage, suffix);
  }
  // 3. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 4. Stop sound.
  outside.StopSound();
  // 5. Sound cue.
  outside.PlayWave("Plisse.Wav");
  // 6. Snapshot.
  section.SauveTempo();
  // 7. Apply.
  Plissage(section.Observe, section.AmplitudePlissage);
  // 8. Record event.
  section.history.push_back(kCompression + suffix);
  // 9. Normal cursor.
  outside.NormalCursor();
}

}  // namespace terravel
