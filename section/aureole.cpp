// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/aureole.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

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

// The first column u from `from` on whose mask pixel is inside the shape (white) when `inside`,
// outside it otherwise; `to` when there is none. Masks are wide stretches of one state: eight
// pixels are compared at once, with the compiler's vectors, until one of them differs.
int FirstInShape(const Colour* mask, int from, int to, bool inside) {
  using Four = Colour __attribute__((vector_size(16)));
  constexpr int kFour = 4;
  constexpr Four kWhites = {kWhite, kWhite, kWhite, kWhite};
  auto load = [mask](int at) {
    Four four;
    std::memcpy(&four, mask + at, sizeof four);
    return four;
  };
  int u = from;
  for (; u + 2 * kFour <= to; u += 2 * kFour) {
    const Four a = load(u) == kWhites;
    const Four b = load(u + kFour) == kWhites;
    // All lanes set where the state is still the other one.
    const Four same = inside ? ~(a | b) : a & b;
    std::uint64_t halves[2];
    std::memcpy(halves, &same, sizeof halves);
    if ((halves[0] & halves[1]) != ~std::uint64_t{0}) break;
  }
  while (u < to && (mask[u] == kWhite) != inside) ++u;
  return u;
}

// Sorts and joins the runs that overlap or touch.
void Join(std::vector<Run>& runs) {
  std::sort(runs.begin(), runs.end(), [](Run a, Run b) { return a.from < b.from; });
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

}  // namespace

void Aureole(Bitmap& picture, int SommetGranite, const Bitmap& granit, const Bitmap& granit0,
             int decalage, const Bitmap& corneenne) {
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
  //    picture's width and the picture: the runs of row v are runs[first[v]] to
  //    runs[first[v + 1] - 1], from left to right.
  const int u_end = std::min(granit.Width(), granit0.Width());
  const int v_end = std::min(hd, granit0.Height());
  const int u_from = std::max(0, -left);
  const int u_to = std::min(u_end, w - left);
  std::vector<Run> runs;
  std::vector<std::size_t> first(static_cast<std::size_t>(hd) + 1, 0);
  for (int v = 0; v < hd; ++v) {
    first[static_cast<std::size_t>(v)] = runs.size();
    if (v >= v_end) continue;
    const Colour* mask = granit0.Row(v);
    for (int u = FirstInShape(mask, u_from, u_to, true); u < u_to;) {
      const int end = FirstInShape(mask, u, u_to, false);
      runs.push_back({left + u, left + end});
      u = FirstInShape(mask, end, u_to, true);
    }
  }
  first[static_cast<std::size_t>(hd)] = runs.size();
  auto row_runs = [&](int v) {
    return std::span<const Run>(runs.data() + first[static_cast<std::size_t>(v)],
                                runs.data() + first[static_cast<std::size_t>(v) + 1]);
  };
  // 3. Each row near the shape: the union of the shape's runs of the rows within the radius,
  //    each widened by the disc's half width at that row distance; of it, the columns outside
  //    the row's own runs whose pixel is rock take the texture.
  static constexpr std::array<int, kAureoleRadius + 1> kHalf = DiscHalfWidths();
  std::vector<Run> near;
  for (int y = std::max(top - kAureoleRadius, 0); y < h; ++y) {
    near.clear();
    for (int dy = -kAureoleRadius; dy <= kAureoleRadius; ++dy) {
      const int v = y + dy - top;
      if (v < 0 || v >= hd) continue;
      const int k = kHalf[static_cast<std::size_t>(dy < 0 ? -dy : dy)];
      for (const Run run : row_runs(v)) {
        near.push_back({std::max(run.from - k, 0), std::min(run.to + k, w)});
      }
    }
    Join(near);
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
        const bool in_own = next_own < own.size() && own[next_own].from <= x;
        if (in_own) {
          x = own[next_own].to;
          continue;
        }
        // Up to the next own run, the texture's column followed without a division a pixel.
        const int end = next_own < own.size() ? std::min(run.to, own[next_own].from) : run.to;
        for (int tx = x % wc; x < end; ++x) {
          if (row[x] != kBackground) row[x] = texture[tx];
          if (++tx == wc) tx = 0;
        }
      }
    }
  }
}

}  // namespace terravel
