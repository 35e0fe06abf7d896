// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/sedimentation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/assert.h"
#include "platform/simd.h"
#include "section/command.h"
#include "section/labels.h"

namespace terravel {
namespace {

// The relief line lies this many rows above `CoteMin`.
constexpr int kLineAboveSummit = 10;
// The rows of rock an erosion takes off a flat surface.
constexpr int kFlatErosionRows = 33;

// The erosion level: rows 0 to level - 1 are planed off.
int ErosionLevel(SurfacePair pair) {
  return pair.Flat() ? pair.CoteMax + kFlatErosionRows : pair.CoteMax;
}

// What the relief fill does to a column, from the surface pair and the Couche3 texture.
struct Fill {
  int top;       // the line's row: the texture's row 0 goes there
  int first;     // the first row filled, top or row 0
  int end;       // the rows filled end there at the latest: the picture's or texture's bottom
  int deep;      // a column takes the fill when its top rock row is this row or deeper
  int scan_end;  // a column read this far without rock counts as read to its bottom
};

// kLanes columns side by side as vectors: their pixels, and as many signed rows.
template <int kLanes>
using Group = PixelGroup<kLanes>;
template <int kLanes>
using Rows = decltype(Group<kLanes>{} != Group<kLanes>{});

// Through memcpy: a pixel's address has no vector alignment. Vectors go by reference, so that
// no function of the baseline build passes one in the registers of a wider extension.
template <int kLanes>
[[gnu::always_inline]] inline void Read(const Colour* at, Group<kLanes>& group) {
  std::memcpy(&group, at, sizeof group);
}

// Whether any lane of `lanes` is set: halves ORed together.
template <int kLanes>
[[gnu::always_inline]] inline bool AnySet(const Group<kLanes>& lanes) {
  if constexpr (kLanes == 16) {
    return AnySet<8>(__builtin_shufflevector(lanes, lanes, 0, 1, 2, 3, 4, 5, 6, 7) |
                     __builtin_shufflevector(lanes, lanes, 8, 9, 10, 11, 12, 13, 14, 15));
  } else if constexpr (kLanes == 8) {
    return AnySet<4>(__builtin_shufflevector(lanes, lanes, 0, 1, 2, 3) |
                     __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7));
  } else {
    return (lanes[0] | lanes[1] | lanes[2] | lanes[3]) != 0;
  }
}

// The lanes of `set` from `a`, the others from `b`, every lane of `set` all ones or all zeros.
// In bits, not as a choice: a choice on a mask carried from row to row compares it with zero
// first in WebAssembly.
template <int kLanes>
[[gnu::always_inline]] inline void Blend(const Group<kLanes>& set, const Group<kLanes>& a,
                                         Group<kLanes>& b) {
  b = (a & set) | (b & ~set);
}

// s(x) of the kLanes columns from `column` (their pixel on row 0), read down to row `scan_end`
// at most; a column without rock above it gets `scan_end`. A lane stays set (all ones, -1) while
// its column is water, and each row takes the lanes set off their count of rows, so that a
// lane's count is its column's rows of water; the walk stops once no lane is set, tested every
// four rows.
template <int kLanes>
[[gnu::always_inline]] inline void TopRockRowsOf(const Colour* column, std::ptrdiff_t w,
                                                 int scan_end, Rows<kLanes>& s) {
  constexpr int kStep = 4;
  const Group<kLanes> water = Group<kLanes>{} + kBackground;
  Group<kLanes> still = ~Group<kLanes>{};
  Group<kLanes> water_rows{};
  int y = 0;
  for (;;) {
    const int stop = std::min(y + kStep, scan_end);
    for (; y < stop; ++y) {
      Group<kLanes> row;
      Read<kLanes>(column + y * w, row);
      still &= reinterpret_cast<Group<kLanes>>(row == water);
      water_rows -= still;
    }
    if (y == scan_end || !AnySet<kLanes>(still)) break;
  }
  s = reinterpret_cast<Rows<kLanes>>(water_rows);
}

// The same for one column.
inline int TopRockRowOf(const Colour* column, std::ptrdiff_t w, int scan_end) {
  int y = 0;
  while (y < scan_end && column[y * w] == kBackground) ++y;
  return y;
}

// TopRockRows from column `x` on, kLanes columns at a time; gives the first column left.
template <int kLanes>
[[gnu::always_inline]] inline int TopRockRowsFrom(const Bitmap& picture, int x, int* rows) {
  const std::ptrdiff_t w = picture.Width();
  const Colour* pixels = picture.Pixels().data();
  for (; x + kLanes <= w; x += kLanes) {
    Rows<kLanes> s;
    TopRockRowsOf<kLanes>(pixels + x, w, picture.Height(), s);
    std::memcpy(rows + x, &s, sizeof s);
  }
  return x;
}

// The fill of the kLanes columns from `column` when every column still water on row
// `fill.first` takes it: then row y of a column takes the texture while it is water and no rock
// lies above it. One walk down reads and fills the rows, and ends once every lane has met rock.
template <int kLanes>
[[gnu::always_inline]] inline void FillDown(Colour* column, const Colour* from, std::ptrdiff_t w,
                                            std::ptrdiff_t w3, const Fill& fill) {
  constexpr int kStep = 4;
  const Group<kLanes> water = Group<kLanes>{} + kBackground;
  Group<kLanes> still = ~Group<kLanes>{};
  int y = 0;
  // The rows above the fill are read only.
  for (;;) {
    const int stop = std::min(y + kStep, fill.first);
    for (; y < stop; ++y) {
      Group<kLanes> row;
      Read<kLanes>(column + y * w, row);
      still &= reinterpret_cast<Group<kLanes>>(row == water);
    }
    if (y == fill.first) break;
    if (!AnySet<kLanes>(still)) return;
  }
  Colour* to = column + y * w;
  for (;;) {
    const int stop = std::min(y + kStep, fill.end);
    for (; y < stop; ++y, to += w, from += w3) {
      Group<kLanes> laid, row;
      Read<kLanes>(from, laid);
      Read<kLanes>(to, row);
      still &= reinterpret_cast<Group<kLanes>>(row == water);
      Blend<kLanes>(still, laid, row);
      std::memcpy(to, &row, sizeof row);
    }
    if (y == fill.end || !AnySet<kLanes>(still)) return;
  }
}

// The relief fill of the columns from `x` to `x_end`, kLanes at a time; gives the first column
// left. Each group of columns is read down to its rock, then filled while its rows are still in
// the cache: row y of a column takes the texture where the column takes the fill and y lies
// above its rock. When the texture reaches down to the deepest rock, both go in one walk.
template <int kLanes>
[[gnu::always_inline]] inline int FillFrom(Bitmap& picture, const Bitmap& sedim3, const Fill& fill,
                                           int x, int x_end) {
  const std::ptrdiff_t w = picture.Width();
  const std::ptrdiff_t w3 = sedim3.Width();
  Colour* pixels = picture.Pixels().data();
  const Colour* texture = sedim3.Pixels().data() + (fill.first - fill.top) * w3;
  for (; x + kLanes <= x_end; x += kLanes) {
    if (fill.deep <= fill.first) {
      FillDown<kLanes>(pixels + x, texture + x, w, w3, fill);
      continue;
    }
    Rows<kLanes> s;
    TopRockRowsOf<kLanes>(pixels + x, w, fill.scan_end, s);
    const Rows<kLanes> fill_end = Rows<kLanes>{} + fill.end;
    const Rows<kLanes> end = s < fill_end ? s : fill_end;
    // Where the column takes no fill, its rows end where they begin.
    const Rows<kLanes> last = s >= fill.deep ? end : Rows<kLanes>{} + fill.first;
    int group_end = fill.first;
    for (int lane = 0; lane < kLanes; ++lane) group_end = std::max(group_end, int{last[lane]});
    Colour* to = pixels + fill.first * w + x;
    const Colour* from = texture + x;
    for (int y = fill.first; y < group_end; ++y, to += w, from += w3) {
      const Group<kLanes> filled = reinterpret_cast<Group<kLanes>>(y < last);
      Group<kLanes> laid, row;
      Read<kLanes>(from, laid);
      Read<kLanes>(to, row);
      Blend<kLanes>(filled, laid, row);
      std::memcpy(to, &row, sizeof row);
    }
  }
  return x;
}

// The same for one column.
inline void FillColumn(Bitmap& picture, const Bitmap& sedim3, const Fill& fill, int x) {
  const std::ptrdiff_t w = picture.Width();
  const std::ptrdiff_t w3 = sedim3.Width();
  Colour* column = picture.Pixels().data() + x;
  const int s = TopRockRowOf(column, w, fill.scan_end);
  if (s < fill.deep) return;
  const Colour* from = sedim3.Pixels().data() + (fill.first - fill.top) * w3 + x;
  for (int y = fill.first; y < std::min(s, fill.end); ++y, from += w3) column[y * w] = *from;
}

// Every column kLanes at a time, then the columns left over narrower groups and one by one.
template <int kLanes>
[[gnu::always_inline]] inline void TopRockRowsAll(const Bitmap& picture, int* rows) {
  int x = TopRockRowsFrom<kLanes>(picture, 0, rows);
  if constexpr (kLanes > 4) x = TopRockRowsFrom<kLanes / 2>(picture, x, rows);
  if constexpr (kLanes > 8) x = TopRockRowsFrom<4>(picture, x, rows);
  for (; x < picture.Width(); ++x) {
    rows[x] = TopRockRowOf(picture.Pixels().data() + x, picture.Width(), picture.Height());
  }
}
template <int kLanes>
[[gnu::always_inline]] inline void FillAll(Bitmap& picture, const Bitmap& sedim3, const Fill& fill,
                                           int x_end) {
  int x = FillFrom<kLanes>(picture, sedim3, fill, 0, x_end);
  if constexpr (kLanes > 4) x = FillFrom<kLanes / 2>(picture, sedim3, fill, x, x_end);
  if constexpr (kLanes > 8) x = FillFrom<4>(picture, sedim3, fill, x, x_end);
  for (; x < x_end; ++x) FillColumn(picture, sedim3, fill, x);
}

// Four columns at a time on any x86-64 (SSE2), eight where the processor has AVX2, sixteen
// where it has AVX-512. In WebAssembly the loop of SIMD128 walks sixteen columns as four vectors
// side by side, which its engines run faster than one (under Node, 16 against 27 µs a relief at
// 401 columns); GCC keeps one SSE2 vector in registers, where four are spilled (2.6 times
// slower).
#if defined(__wasm__)
constexpr int kBaselineLanes = 16;
#else
constexpr int kBaselineLanes = 4;
#endif
void TopRockRows4(const Bitmap& picture, int* rows) {
  TopRockRowsAll<kBaselineLanes>(picture, rows);
}
void Fill4(Bitmap& picture, const Bitmap& sedim3, const Fill& fill, int x_end) {
  FillAll<kBaselineLanes>(picture, sedim3, fill, x_end);
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] void TopRockRows8(const Bitmap& picture, int* rows) {
  TopRockRowsAll<8>(picture, rows);
}
[[gnu::target("avx2")]] void Fill8(Bitmap& picture, const Bitmap& sedim3, const Fill& fill,
                                   int x_end) {
  FillAll<8>(picture, sedim3, fill, x_end);
}
[[gnu::target("avx512f,avx512bw")]] void TopRockRows16(const Bitmap& picture, int* rows) {
  TopRockRowsAll<16>(picture, rows);
}
[[gnu::target("avx512f,avx512bw")]] void Fill16(Bitmap& picture, const Bitmap& sedim3,
                                                const Fill& fill, int x_end) {
  FillAll<16>(picture, sedim3, fill, x_end);
}
#else
constexpr auto TopRockRows8 = TopRockRows4;
constexpr auto TopRockRows16 = TopRockRows4;
constexpr auto Fill8 = Fill4;
constexpr auto Fill16 = Fill4;
#endif

// The pen's line across row y of the whole width, as Polyline draws it from (0, y) to (W, y).
void LineAcross(Canvas& observe, int y) {
  Bitmap& picture = observe.Picture();
  if (y < 0 || y >= picture.Height()) return;
  std::fill(picture.Row(y), picture.Row(y) + picture.Width(), observe.pen_colour);
}

// Whether row y of `picture` holds a pixel of another colour than `colour`.
bool RowHoldsOther(const Bitmap& picture, int y, Colour colour) {
  const Colour* row = picture.Row(y);
  return std::any_of(row, row + picture.Width(), [colour](Colour c) { return c != colour; });
}

}  // namespace

int TopRockRowAt(const Bitmap& picture, int x) {
  TERRAVEL_ASSERT(x >= 0 && x < picture.Width());
  return TopRockRowOf(picture.Pixels().data() + x, picture.Width(), picture.Height());
}

std::vector<int> TopRockRows(const Bitmap& picture) {
  return TopRockRows(picture, PixelLanesHere());
}

std::vector<int> TopRockRows(const Bitmap& picture, int lanes) {
  std::vector<int> rows(static_cast<std::size_t>(picture.Width()));
  if (lanes == 16) {
    TopRockRows16(picture, rows.data());
  } else if (lanes == 8) {
    TopRockRows8(picture, rows.data());
  } else {
    TopRockRows4(picture, rows.data());
  }
  return rows;
}

SurfacePair CoteMaxMin(const Bitmap& picture) {
  // Row -1 counts as water, so an upward walk stops there and the next column walks down from it.
  auto background = [&picture](int x, int y) {
    return y == -1 || picture.Pixel(x, y) == kBackground;
  };
  const int w = picture.Width();

  // 1. Column 1 from row 0; a read below the picture is rock, so the walk ends at H at the latest.
  int y = 0;
  while (background(1, y)) ++y;
  // 2. Both levels start on column 1's surface.
  SurfacePair pair{y, y};
  // 3. Columns 2 to W - 1, each starting from the row the previous one left.
  for (int x = 2; x <= w - 1; ++x) {
    if (background(x, y)) {
      while (background(x, y)) ++y;
      if (y > pair.CoteMax) pair.CoteMax = y;
    } else {
      while (!background(x, y)) --y;
      if (y < pair.CoteMin) pair.CoteMin = y;
    }
  }
  // 4. Both levels one row lower.
  ++pair.CoteMax;
  ++pair.CoteMin;
  return pair;
}

bool SedimPossible(SurfacePair pair, int h2) {
  if (pair.CoteMin - h2 > 45) return true;
  return pair.CoteMin - 11 > 45 && !pair.Flat();
}

void Sedimentation(Canvas& observe, SurfacePair pair, const Bitmap& sedim2, const Bitmap& sedim3) {
  Sedimentation(observe, pair, sedim2, sedim3, PixelLanesHere());
}

void Sedimentation(Canvas& observe, SurfacePair pair, const Bitmap& sedim2, const Bitmap& sedim3,
                   int lanes) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();

  if (pair.Flat()) {
    // 1. The Couche2 band, stretched across the width; its last row covers the old top row.
    observe.CopyRect({0, pair.CoteMax - sedim2.Height(), w, pair.CoteMax}, sedim2,
                     {0, 0, sedim2.Width(), sedim2.Height()});
    return;
  }

  // 1. Each column is read again from row 0, then filled down to its rock from the Couche3
  //    column, from that texture's row 0 on row `top`, when its rock lies deep enough. The
  //    columns do not touch one another: they go by groups, each read then filled before the
  //    next. Only the pixels both pictures hold are copied, as a `CopyRect` would.
  const int top = pair.CoteMin - kLineAboveSummit;
  Fill fill{top, std::max(top, 0), std::min(picture.Height(), top + sedim3.Height()),
            pair.CoteMax - sedim3.Height(), 0};
  // A column read down to both the bottom of the fill and the depth that takes it needs no
  // more: its fill ends there whatever lies below.
  fill.scan_end = std::min(picture.Height(), std::max(fill.end, fill.deep));
  const int x_end = std::min(w, sedim3.Width());
  // Every row read and written lies inside its picture, every column in both.
  TERRAVEL_ASSERT(fill.end <= picture.Height() && fill.end - top <= sedim3.Height());
  TERRAVEL_ASSERT(x_end <= sedim3.Width() && fill.scan_end <= picture.Height());
  if (fill.first < fill.end) {
    if (lanes == 16) {
      Fill16(picture, sedim3, fill, x_end);
    } else if (lanes == 8) {
      Fill8(picture, sedim3, fill, x_end);
    } else {
      Fill4(picture, sedim3, fill, x_end);
    }
  }
  // 2. The line becomes the new top rock row across the whole width.
  LineAcross(observe, top);
}

std::optional<bool> SedimentationChanges(const Canvas& observe, SurfacePair pair,
                                         const Bitmap& sedim2) {
  const Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  if (pair.Flat()) {
    // The band's rows from `top`, the texture's row 0, down to the old top row, those inside the
    // picture; a copy of another width stretches, and another mode combines.
    if (sedim2.Width() != w || observe.copy_mode != CopyMode::kSrcCopy) return std::nullopt;
    const int top = pair.CoteMax - sedim2.Height();
    for (int y = std::max(top, 0); y < std::min(pair.CoteMax, h); ++y) {
      if (!std::equal(picture.Row(y), picture.Row(y) + w, sedim2.Row(y - top))) return true;
    }
    return false;
  }
  // The line is drawn last, over the fill.
  const int top = pair.CoteMin - kLineAboveSummit;
  if (top >= 0 && top < h && RowHoldsOther(picture, top, observe.pen_colour)) return true;
  return std::nullopt;
}

bool NivelPossible(SurfacePair pair, int h) {
  return ErosionLevel(pair) + 15 < h;
}

void Nivelage(Canvas& observe, SurfacePair pair) {
  const int w = observe.Picture().Width();
  // 1. Erosion level.
  const int level = ErosionLevel(pair);
  // 2. Everything above it planed off.
  observe.FillRect({0, 0, w, level});
  // 3. The new surface line on its last row.
  LineAcross(observe, level - 1);
}

bool NivelageChanges(const Canvas& observe, SurfacePair pair) {
  const Bitmap& picture = observe.Picture();
  const int level = ErosionLevel(pair);
  // The rows planed off, those inside the picture, the line's last: from the bottom up, where
  // the rock is.
  for (int y = std::min(level, picture.Height()) - 1; y >= 0; --y) {
    if (RowHoldsOther(picture, y, y == level - 1 ? observe.pen_colour : observe.brush_colour)) {
      return true;
    }
  }
  return false;
}

void SedimClick(Section& section, Outside& outside) {
  // 1. Stop sound.
  outside.StopSound();
  // 2. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 3. Feasibility test.
  const SurfacePair pair = CoteMaxMin(section.Observe.Picture());
  if (SedimPossible(pair, section.ImSedim2.Height())) {
    // 4. Sound cue.
    outside.PlayWave("Sedime.Wav");
    // 5. Snapshot.
    section.SauveTempo();
    // 6. Apply.
    Sedimentation(section.Observe, pair, section.ImSedim2, section.ImSedim3);
    // 7. Record event.
    section.history.emplace_back(kSedimentation);
  }
  // 8. Normal cursor.
  outside.NormalCursor();
}

void NiveleClick(Section& section, Outside& outside) {
  // 1. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 2. Stop sound.
  outside.StopSound();
  // 3. Feasibility test.
  const SurfacePair pair = CoteMaxMin(section.Observe.Picture());
  if (NivelPossible(pair, section.Observe.Picture().Height())) {
    // 4. Sound cue.
    outside.PlayWave("Erode.Wav");
    // 5. Snapshot.
    section.SauveTempo();
    // 6. Apply.
    Nivelage(section.Observe, pair);
    // 7. Record event.
    section.history.emplace_back(kErosion);
  }
  // 8. Normal cursor.
  outside.NormalCursor();
}

}  // namespace terravel
