// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/aureole.h"

#include <algorithm>
#include <array>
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
std::array<int, kAureoleRadius + 1> DiscHalfWidths() {
  std::array<int, kAureoleRadius + 1> half{};
  for (int dy = 0; dy <= kAureoleRadius; ++dy) {
    int k = 0;
    while ((k + 1) * (k + 1) + dy * dy <= kAureoleRadius * kAureoleRadius) ++k;
    half[static_cast<std::size_t>(dy)] = k;
  }
  return half;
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
  //    picture's width and the picture.
  const int u_end = std::min(granit.Width(), granit0.Width());
  const int v_end = std::min(hd, granit0.Height());
  std::vector<std::vector<Run>> shape(static_cast<std::size_t>(hd));
  for (int v = 0; v < v_end; ++v) {
    const Colour* mask = granit0.Row(v);
    const int u_from = std::max(0, -left);
    const int u_to = std::min(u_end, w - left);
    for (int u = u_from; u < u_to;) {
      if (mask[u] != kWhite) {
        ++u;
        continue;
      }
      const int start = u;
      while (u < u_to && mask[u] == kWhite) ++u;
      shape[static_cast<std::size_t>(v)].push_back({left + start, left + u});
    }
  }
  // 3. Each row near the shape: the union of the shape's runs of the rows within the radius,
  //    each widened by the disc's half width at that row distance; of it, the columns outside
  //    the row's own runs whose pixel is rock take the texture.
  static const std::array<int, kAureoleRadius + 1> kHalf = DiscHalfWidths();
  std::vector<Run> near;
  for (int y = std::max(top - kAureoleRadius, 0); y < h; ++y) {
    near.clear();
    for (int dy = -kAureoleRadius; dy <= kAureoleRadius; ++dy) {
      const int v = y + dy - top;
      if (v < 0 || v >= hd) continue;
      const int k = kHalf[static_cast<std::size_t>(dy < 0 ? -dy : dy)];
      for (const Run run : shape[static_cast<std::size_t>(v)]) {
        near.push_back({std::max(run.from - k, 0), std::min(run.to + k, w)});
      }
    }
    Join(near);
    Colour* row = picture.Row(y);
    const Colour* texture = corneenne.Row(y % hc);
    const int v = y - top;
    const std::vector<Run> none;
    const std::vector<Run>& own = v >= 0 ? shape[static_cast<std::size_t>(v)] : none;
    std::size_t next_own = 0;
    for (const Run run : near) {
      for (int x = run.from; x < run.to; ++x) {
        // The row's own runs are sorted: skip the one that holds x.
        while (next_own < own.size() && own[next_own].to <= x) ++next_own;
        if (next_own < own.size() && own[next_own].from <= x) {
          x = own[next_own].to - 1;
          continue;
        }
        if (row[x] != kBackground) row[x] = texture[x % wc];
      }
    }
  }
}

}  // namespace terravel
