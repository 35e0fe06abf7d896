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

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

using Four = Colour __attribute__((vector_size(16)));
// What comparing two Fours gives: all bits set in the lanes that are equal.
using FourEqual = std::int32_t __attribute__((vector_size(16)));

// Four mask pixels from `at` compared with white.
FourEqual White(const Colour* at) {
  Four four;
  std::memcpy(&four, at, sizeof four);
  return four == kWhite - Four{};
}

// Whether no lane of `equal` is set (kInside: no white pixel yet) or every lane is (otherwise:
// still all white).
template <bool kInside>
bool StillOther(FourEqual equal) {
  std::uint64_t halves[2];
  std::memcpy(halves, &equal, sizeof halves);
  return kInside ? (halves[0] | halves[1]) == 0 : (halves[0] & halves[1]) == ~std::uint64_t{0};
}

// The first column u from `from` on whose mask pixel is inside the shape (white) when kInside,
// outside it otherwise; `to` when there is none. Masks are wide stretches of one state: sixteen
// pixels are compared at once, then four, until one of them differs.
template <bool kInside>
int FirstInShape(const Colour* mask, int from, int to) {
  constexpr int kFour = 4;
  int u = from;
  for (; u + 4 * kFour <= to; u += 4 * kFour) {
    const FourEqual a = White(mask + u);
    const FourEqual b = White(mask + u + kFour);
    const FourEqual c = White(mask + u + 2 * kFour);
    const FourEqual d = White(mask + u + 3 * kFour);
    if (!StillOther<kInside>(kInside ? (a | b) | (c | d) : (a & b) & (c & d))) break;
  }
  for (; u + kFour <= to && StillOther<kInside>(White(mask + u)); u += kFour) {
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
// from left to right, in picture columns. Any x86-64 (SSE2) and WebAssembly (SIMD128).
void ShapeRuns(const Bitmap& granit0, ShapeArea area, std::vector<Run>& runs,
               std::vector<std::size_t>& first) {
  runs.clear();
  first.assign(static_cast<std::size_t>(area.hd) + 1, 0);
  for (int v = 0; v < area.hd; ++v) {
    first[static_cast<std::size_t>(v)] = runs.size();
    if (v < area.v_from || v >= area.v_end) continue;
    const Colour* mask = granit0.Row(v);
    for (int u = FirstInShape<true>(mask, area.u_from, area.u_to); u < area.u_to;) {
      const int end = FirstInShape<false>(mask, u, area.u_to);
      runs.push_back({area.left + u, area.left + end});
      u = FirstInShape<true>(mask, end, area.u_to);
    }
  }
  first[static_cast<std::size_t>(area.hd)] = runs.size();
}

using ShapeLoop = void (*)(const Bitmap&, ShapeArea, std::vector<Run>&, std::vector<std::size_t>&);

#if defined(__x86_64__)
// Bit i set where mask pixel at[i] is white, for the n <= 64 pixels from `at`: eight compared at
// once with AVX2, sixteen with AVX-512.
[[gnu::target("avx2")]] std::uint64_t WhiteBitsAvx2(const Colour* at, int n) {
  constexpr int kEight = 8;
  std::uint64_t white = 0;
  int i = 0;
  for (; i + kEight <= n; i += kEight) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i));
    const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(
        _mm256_cmpeq_epi32(eight, _mm256_set1_epi32(static_cast<int>(kWhite)))));
    white |= std::uint64_t{static_cast<unsigned>(bits)} << i;
  }
  for (; i < n; ++i) white |= std::uint64_t{at[i] == kWhite} << i;
  return white;
}
[[gnu::target("avx512f,avx512bw")]] std::uint64_t WhiteBitsAvx512(const Colour* at, int n) {
  constexpr int kSixteen = 16;
  std::uint64_t white = 0;
  int i = 0;
  for (; i + kSixteen <= n; i += kSixteen) {
    const __mmask16 bits = _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(at + i),
                                                   _mm512_set1_epi32(static_cast<int>(kWhite)));
    white |= std::uint64_t{bits} << i;
  }
  return white | (i < n ? WhiteBitsAvx2(at + i, n - i) << i : 0);
}

// The same as ShapeRuns where the processor has AVX2 or AVX-512: the row's white pixels as bits,
// 64 columns a word (kWhiteBits), then each edge of a run found by counting the zeros before a
// bit.
template <std::uint64_t (*kWhiteBits)(const Colour*, int)>
void ShapeRunsOfBits(const Bitmap& granit0, ShapeArea area, std::vector<Run>& runs,
                     std::vector<std::size_t>& first) {
  constexpr int kWord = 64;
  runs.clear();
  first.assign(static_cast<std::size_t>(area.hd) + 1, 0);
  for (int v = 0; v < area.hd; ++v) {
    first[static_cast<std::size_t>(v)] = runs.size();
    if (v < area.v_from || v >= area.v_end) continue;
    const Colour* mask = granit0.Row(v);
    bool inside = false;
    int start = 0;
    for (int base = area.u_from; base < area.u_to; base += kWord) {
      const int n = std::min(kWord, area.u_to - base);
      const std::uint64_t white = kWhiteBits(mask + base, n);
      // The columns of the word past its n pixels count as the state it ends in: no edge there.
      const std::uint64_t in_word = n == kWord ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
      for (int at = 0;;) {
        std::uint64_t edges = (inside ? ~white : white) & in_word;
        edges &= ~std::uint64_t{0} << at;
        if (edges == 0) break;
        at = __builtin_ctzll(edges);
        if (inside) {
          runs.push_back({area.left + start, area.left + base + at});
        } else {
          start = base + at;
        }
        inside = !inside;
      }
    }
    if (inside) runs.push_back({area.left + start, area.left + area.u_to});
  }
  first[static_cast<std::size_t>(area.hd)] = runs.size();
}
constexpr ShapeLoop ShapeRunsAvx2 = ShapeRunsOfBits<WhiteBitsAvx2>;
constexpr ShapeLoop ShapeRunsAvx512 = ShapeRunsOfBits<WhiteBitsAvx512>;
#else
constexpr ShapeLoop ShapeRunsAvx2 = ShapeRuns;
constexpr ShapeLoop ShapeRunsAvx512 = ShapeRuns;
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
// column 0: one stretch of the texture at a time, four pixels a step, the last step ending at the
// stretch's end over pixels already baked. Baking a pixel twice changes nothing (a baked pixel is
// the texture's, or background if the texture has that colour), so that stretches of four pixels
// or more need no step of fewer.
void Bake(Colour* row, int x, int end, const Colour* texture, int wc) {
  constexpr int kFour = 4;
  const Four water = kBackground - Four{};
  auto bake_four = [&](int at, int tx) {
    Four out;
    Four in;
    std::memcpy(&out, row + at, sizeof out);
    std::memcpy(&in, texture + tx, sizeof in);
    out = out != water ? in : out;
    std::memcpy(row + at, &out, sizeof out);
  };
  int tx = x % wc;
  while (x < end) {
    const int n = std::min(end - x, wc - tx);
    if (n < kFour) {
      for (int i = 0; i < n; ++i) {
        if (row[x + i] != kBackground) row[x + i] = texture[tx + i];
      }
    } else {
      for (int i = 0; i + kFour < n; i += kFour) bake_four(x + i, tx + i);
      bake_four(x + n - kFour, tx + n - kFour);
    }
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
  const ShapeLoop shape_runs = lanes == 16  ? ShapeRunsAvx512
                               : lanes == 8 ? ShapeRunsAvx2
                                            : ShapeRuns;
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
