// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/aureole.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/simd.h"

namespace terravel {
namespace {

// Columns [from, to) of one row.
struct Run {
  int from;
  int to;
};

// For each row distance dy from 0 to the radius, the largest column distance k with
// k * k + dy * dy <= radius * radius.
constexpr std::array<int, kAureoleRadius + 1> DiscHalfWidths() {
  std::array<int, kAureoleRadius + 1> half{};
  for (int dy = 0; dy <= kAureoleRadius; ++dy) {
    int k = 0;
    while ((k + 1) * (k + 1) + dy * dy <= kAureoleRadius * kAureoleRadius) ++k;
    half[static_cast<std::size_t>(dy)] = k;
  }
  return half;
}

// What comparing two groups of kLanes pixels gives: all bits set in the lanes that are equal.
// (One type for each width: the compiler takes no vector size from a template argument.)
template <int kLanes>
struct EqualLanesOf;
template <>
struct EqualLanesOf<4> {
  using Type = std::int32_t __attribute__((vector_size(16)));
};
template <>
struct EqualLanesOf<8> {
  using Type = std::int32_t __attribute__((vector_size(32)));
};
template <>
struct EqualLanesOf<16> {
  using Type = std::int32_t __attribute__((vector_size(64)));
};
template <int kLanes>
using EqualLanes = typename EqualLanesOf<kLanes>::Type;

// Whether a lane of `lanes` is set: wider groups are folded in halves down to four lanes.
// Vectors go by reference: passed by value, they would change the calling convention with
// the extension.
template <int kLanes>
[[gnu::always_inline]] inline bool AnySet(const EqualLanes<kLanes>& lanes) {
  if constexpr (kLanes == 4) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
  } else {
    using Half = EqualLanes<kLanes / 2>;
    Half low;
    Half high;
    std::memcpy(&low, &lanes, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&lanes) + sizeof low, sizeof high);
    const Half either = low | high;
    return AnySet<kLanes / 2>(either);
  }
}

// Whether kLanes mask pixels compared with white, `equal`, still hold no white pixel (kInside)
// or only white ones (otherwise).
template <bool kInside, int kLanes>
[[gnu::always_inline]] inline bool StillOther(const EqualLanes<kLanes>& equal) {
  if constexpr (kInside) {
    return !AnySet<kLanes>(equal);
  } else {
    const EqualLanes<kLanes> unequal = ~equal;
    return !AnySet<kLanes>(unequal);
  }
}

// kLanes mask pixels from `at` compared with white, into `equal`.
template <int kLanes>
[[gnu::always_inline]] inline void White(const Colour* at, EqualLanes<kLanes>& equal) {
  using Group = PixelGroup<kLanes>;
  Group group;
  std::memcpy(&group, at, sizeof group);
  equal = group == kWhite - Group{};
}

// The first column u from `from` on whose mask pixel is inside the shape (white) when kInside,
// outside it otherwise; `to` when there is none. Masks are wide stretches of one state: four
// groups of kLanes pixels are compared at once, then one, then four pixels, until one of them
// differs.
template <bool kInside, int kLanes>
[[gnu::always_inline]] inline int FirstInShape(const Colour* mask, int from, int to) {
  using Equal = EqualLanes<kLanes>;
  int u = from;
  for (; u + 4 * kLanes <= to; u += 4 * kLanes) {
    Equal a;
    Equal b;
    Equal c;
    Equal d;
    White<kLanes>(mask + u, a);
    White<kLanes>(mask + u + kLanes, b);
    White<kLanes>(mask + u + 2 * kLanes, c);
    White<kLanes>(mask + u + 3 * kLanes, d);
    const Equal all = kInside ? (a | b) | (c | d) : (a & b) & (c & d);
    if (!StillOther<kInside, kLanes>(all)) break;
  }
  for (; u + kLanes <= to; u += kLanes) {
    Equal a;
    White<kLanes>(mask + u, a);
    if (!StillOther<kInside, kLanes>(a)) break;
  }
  if constexpr (kLanes > 4) {
    for (; u + 4 <= to; u += 4) {
      EqualLanes<4> a;
      White<4>(mask + u, a);
      if (!StillOther<kInside, 4>(a)) break;
    }
  }
  while (u < to && (mask[u] == kWhite) != kInside) ++u;
  return u;
}

// Where the shape lies: mask rows v_from to v_end - 1, columns u_from to u_to - 1, placed with
// column u = 0 at picture column `left`.
struct ShapeArea {
  int hd;
  int v_from;
  int v_end;
  int u_from;
  int u_to;
  int left;
};

// The shape's runs, row by row: those of row v are runs[first[v]] to runs[first[v + 1] - 1],
// from left to right, in picture columns.
template <int kLanes>
[[gnu::always_inline]] inline void ShapeRuns(const Bitmap& granit0, ShapeArea area,
                                             std::vector<Run>& runs,
                                             std::vector<std::size_t>& first) {
  runs.clear();
  first.assign(static_cast<std::size_t>(area.hd) + 1, 0);
  for (int v = 0; v < area.hd; ++v) {
    first[static_cast<std::size_t>(v)] = runs.size();
    if (v < area.v_from || v >= area.v_end) continue;
    const Colour* mask = granit0.Row(v);
    for (int u = FirstInShape<true, kLanes>(mask, area.u_from, area.u_to); u < area.u_to;) {
      const int end = FirstInShape<false, kLanes>(mask, u, area.u_to);
      runs.push_back({area.left + u, area.left + end});
      u = FirstInShape<true, kLanes>(mask, end, area.u_to);
    }
  }
  first[static_cast<std::size_t>(area.hd)] = runs.size();
}

using ShapeLoop = void (*)(const Bitmap&, ShapeArea, std::vector<Run>&, std::vector<std::size_t>&);

// Four pixels compared at once on any x86-64 (SSE2) and in WebAssembly (SIMD128), eight where
// the processor has AVX2 or AVX-512: g++ 12 makes the comparison of sixteen pixels, in AVX-512
// F and BW, one pixel at a time.
void ShapeRuns4(const Bitmap& granit0, ShapeArea area, std::vector<Run>& runs,
                std::vector<std::size_t>& first) {
  ShapeRuns<4>(granit0, area, runs, first);
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] void ShapeRuns8(const Bitmap& granit0, ShapeArea area,
                                        std::vector<Run>& runs, std::vector<std::size_t>& first) {
  ShapeRuns<8>(granit0, area, runs, first);
}
#else
constexpr ShapeLoop ShapeRuns8 = ShapeRuns4;
#endif

// Sorts (by insertion: the runs of neighbouring rows come nearly in order) and joins the runs
// that overlap or touch.
void Join(std::vector<Run>& runs) {
  for (std::size_t i = 1; i < runs.size(); ++i) {
    const Run run = runs[i];
    std::size_t j = i;
    for (; j > 0 && runs[j - 1].from > run.from; --j) runs[j] = runs[j - 1];
    runs[j] = run;
  }
  std::size_t kept = 0;
  for (const Run run : runs) {
    if (kept > 0 && run.from <= runs[kept - 1].to) {
      runs[kept - 1].to = std::max(runs[kept - 1].to, run.to);
    } else {
      runs[kept++] = run;
    }
  }
  runs.resize(kept);
}

// Columns [x, end) of `row` that hold rock take the texture's row, `wc` pixels wide, tiled from
// column 0: one stretch of the texture at a time, which the compiler moves by vectors.
void Bake(Colour* __restrict row, int x, int end, const Colour* __restrict texture, int wc) {
  int tx = x % wc;
  while (x < end) {
    const int n = std::min(end - x, wc - tx);
    Colour* out = row + x;
    const Colour* in = texture + tx;
    for (int i = 0; i < n; ++i) out[i] = out[i] != kBackground ? in[i] : out[i];
    x += n;
    tx = 0;
  }
}

}  // namespace

void Aureole(Bitmap& picture, int SommetGranite, const Bitmap& granit, const Bitmap& granit0,
             int decalage, const Bitmap& corneenne) {
  Aureole(picture, SommetGranite, granit, granit0, decalage, corneenne, PixelLanesHere());
}

void Aureole(Bitmap& picture, int SommetGranite, const Bitmap& granit, const Bitmap& granit0,
             int decalage, const Bitmap& corneenne, int lanes) {
  const int w = picture.Width();
  const int h = picture.Height();
  const int wc = corneenne.Width();
  const int hc = corneenne.Height();
  if (wc <= 0 || hc <= 0) return;
  // 1. Where the pluton was drawn: its rows from `top` to the bottom row, its columns from
  //    `left`, as PousseGranite places them.
  const int hd = std::min(h - SommetGranite, granit.Height());
  if (hd <= 0) return;
  const int top = h - hd;
  const int left = w - granit.Width() - decalage;
  // 2. The shape, row by row, as runs of white mask pixels inside the mask, the granite
  //    picture's size and the picture (a pluton whose top lies above the picture has no shape
  //    there: its rows bake nothing below them): the runs of row v are runs[first[v]] to
  //    runs[first[v + 1] - 1], from left to right. Kept from one call to the next, so that
  //    nothing is allocated again.
  const int u_end = std::min(granit.Width(), granit0.Width());
  const ShapeArea area{hd,
                       std::max(0, -top),
                       std::min(hd, granit0.Height()),
                       std::max(0, -left),
                       std::min(u_end, w - left),
                       left};
  thread_local std::vector<Run> runs;
  thread_local std::vector<std::size_t> first;
  const ShapeLoop shape_runs = lanes >= 8 ? ShapeRuns8 : ShapeRuns4;
  shape_runs(granit0, area, runs, first);
  auto row_runs = [&](int v) {
    return std::span<const Run>(runs.data() + first[static_cast<std::size_t>(v)],
                                runs.data() + first[static_cast<std::size_t>(v) + 1]);
  };
  auto single = [&](int v) {
    return first[static_cast<std::size_t>(v) + 1] == first[static_cast<std::size_t>(v)] + 1;
  };
  // breaks[v] counts the rows v' < v that do not join the next one as one run each, runs that
  // overlap or touch: over rows v0 to v1 with breaks[v1] == breaks[v0], the widened runs join
  // into a single run without sorting.
  thread_local std::vector<int> breaks;
  breaks.assign(static_cast<std::size_t>(hd), 0);
  // 3. Where rows v - r to v + r hold one run each, joined, the widened runs of row v join into
  //    one, from reach_from[v + 2r] to reach_to[v + 2r]: at each row distance, the smallest
  //    start of the rows up to that distance less the disc's half width there (the half widths
  //    fall with the distance, so that the nearer rows' starts may join the minimum), and the
  //    largest end plus it. Rows outside the shape reach nowhere.
  static constexpr std::array<int, kAureoleRadius + 1> kHalf = DiscHalfWidths();
  constexpr int kR = kAureoleRadius;
  constexpr int kNowhere = 1 << 30;
  // Row v at v + 2r: the rows above the shape, up to v = -r, read r rows further up still.
  const std::size_t padded = static_cast<std::size_t>(hd + 3 * kR);
  thread_local std::vector<int> starts;
  thread_local std::vector<int> ends;
  thread_local std::vector<int> reach_from;
  thread_local std::vector<int> reach_to;
  starts.assign(padded, kNowhere);
  ends.assign(padded, -kNowhere);
  reach_from.resize(padded);
  reach_to.resize(padded);
  for (int v = 0; v < hd; ++v) {
    if (!single(v)) continue;
    const Run run = runs[first[static_cast<std::size_t>(v)]];
    starts[static_cast<std::size_t>(v + 2 * kR)] = run.from;
    ends[static_cast<std::size_t>(v + 2 * kR)] = run.to;
  }
  for (std::size_t i = kR; i + kR < padded; ++i) {
    const int* s = starts.data() + i;
    const int* e = ends.data() + i;
    int low = s[0];
    int high = e[0];
    int reach_low = low - kHalf[0];
    int reach_high = high + kHalf[0];
    for (int d = 1; d <= kR; ++d) {
      low = std::min({low, s[-d], s[d]});
      high = std::max({high, e[-d], e[d]});
      reach_low = std::min(reach_low, low - kHalf[static_cast<std::size_t>(d)]);
      reach_high = std::max(reach_high, high + kHalf[static_cast<std::size_t>(d)]);
    }
    reach_from[i] = std::max(reach_low, 0);
    reach_to[i] = std::min(reach_high, w);
  }
  for (int v = 0; v + 1 < hd; ++v) {
    const bool joins = single(v) && single(v + 1) &&
                       starts[static_cast<std::size_t>(v + 2 * kR)] <=
                           ends[static_cast<std::size_t>(v + 1 + 2 * kR)] &&
                       starts[static_cast<std::size_t>(v + 1 + 2 * kR)] <=
                           ends[static_cast<std::size_t>(v + 2 * kR)];
    breaks[static_cast<std::size_t>(v) + 1] = breaks[static_cast<std::size_t>(v)] + (joins ? 0 : 1);
  }
  // 4. Each row near the shape: the union of the shape's runs of the rows within the radius,
  //    each widened by the disc's half width at that row distance; of it, the columns outside
  //    the row's own runs whose pixel is rock take the texture.
  thread_local std::vector<Run> near;
  for (int y = std::max(top - kR, 0); y < h; ++y) {
    near.clear();
    const int v0 = std::max(y - kR - top, 0);
    const int v1 = std::min(y + kR - top, hd - 1);
    if (v0 > v1) continue;
    if (single(v0) &&
        breaks[static_cast<std::size_t>(v0)] == breaks[static_cast<std::size_t>(v1)]) {
      const std::size_t i = static_cast<std::size_t>(y - top + 2 * kR);
      near.push_back({reach_from[i], reach_to[i]});
    } else {
      for (int v = v0; v <= v1; ++v) {
        const int dy = v + top - y;
        const int k = kHalf[static_cast<std::size_t>(dy < 0 ? -dy : dy)];
        for (const Run run : row_runs(v)) {
          near.push_back({std::max(run.from - k, 0), std::min(run.to + k, w)});
        }
      }
      Join(near);
    }
    Colour* row = picture.Row(y);
    const Colour* texture = corneenne.Row(y % hc);
    const int v = y - top;
    const std::span<const Run> own = v >= 0 ? row_runs(v) : std::span<const Run>();
    std::size_t next_own = 0;
    for (const Run run : near) {
      int x = run.from;
      while (x < run.to) {
        // The row's own runs are sorted: skip the one that holds x.
        while (next_own < own.size() && own[next_own].to <= x) ++next_own;
        if (next_own < own.size() && own[next_own].from <= x) {
          x = own[next_own].to;
          continue;
        }
        const int end = next_own < own.size() ? std::min(run.to, own[next_own].from) : run.to;
        Bake(row, x, end, texture, wc);
        x = end;
      }
    }
  }
}

}  // namespace terravel
