// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/literal.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "section/aureole.h"
#include "section/compression.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/reverse_fault.h"
#include "section/tilt.h"

namespace terravel::testing {

// Works out the section's events pixel by pixel or column by column, in whole numbers.
// LiteralRejouer drives it: it goes through the history and applies to each label it knows the
// matching function, on the picture the earlier events left, so the order of the labels matters.
// The faults take their slope from the two root helpers, which count up to the floor instead of
// rounding a floating-point root: 30 rows give 17 columns, as 3 x 17 x 17 = 867 fits in 900 and 3
// x 18 x 18 = 972 does not.
int FloorDivSqrt3(int n) {
  std::int64_t m = 0;
  while (3 * (m + 1) * (m + 1) <= std::int64_t{n} * n) ++m;
  return static_cast<int>(m);
}

// The largest m whose square fits in 3 * n * n: 17 for n = 10, as 289 <= 300 < 324.
int FloorMulSqrt3(int n) {
  std::int64_t m = 0;
  while ((m + 1) * (m + 1) <= 3 * std::int64_t{n} * n) ++m;
  return static_cast<int>(m);
}

// Each pixel of `d` takes the source pixel at the same proportion of `s`, rounded down: 2 columns
// stretched over 4 are read as 0, 0, 1, 1. A pixel whose source lies outside the bitmap keeps its
// colour.
Bitmap LiteralCopy(Bitmap dest, CopyMode mode, Rect d, const Bitmap& source, Rect s) {
  if (d.Empty() || s.Empty()) return dest;
  const Bitmap before = dest;
  for (int y = d.top; y < d.bottom; ++y) {
    for (int x = d.left; x < d.right; ++x) {
      if (!dest.Contains(x, y)) continue;
      const long long sx =
          s.left + (static_cast<long long>(x) - d.left) * (s.right - s.left) / (d.right - d.left);
      const long long sy =
          s.top + (static_cast<long long>(y) - d.top) * (s.bottom - s.top) / (d.bottom - d.top);
      if (!source.Contains(static_cast<int>(sx), static_cast<int>(sy))) continue;
      const Colour src = source.Pixel(static_cast<int>(sx), static_cast<int>(sy));
      const Colour old = before.Pixel(x, y);
      dest.SetPixel(x, y,
                    mode == CopyMode::kSrcPaint ? (old | src)
                    : mode == CopyMode::kSrcAnd ? (old & src)
                                                : src);
    }
  }
  return dest;
}

// Rows `amplitude` to h - 2 of each column take what stood `s` rows higher. Both rectangles have
// the same size, so nothing is stretched; the rows above `amplitude` and the last row are not
// written.
Bitmap FoldedColumnByColumn(Bitmap picture, int amplitude) {
  Canvas canvas(std::move(picture));
  const int w = canvas.Picture().Width();
  const int h = canvas.Picture().Height();
  for (int x = 0; x < w; ++x) {
    const int s = ColumnShift(x, w, amplitude);
    canvas.CopyRect({x, amplitude, x + 1, h - 1}, canvas.Picture(),
                    {x, amplitude - s, x + 1, h - 1 - s});
  }
  return canvas.Picture();
}

// Works in two passes: the side blocks move apart by `d` columns, then the central block, wider at
// the top than at the bottom, drops `a` rows between them. The second pass starts from the first
// one's result, gaps included.
Bitmap BlocksMoved(const Bitmap& p, int a, int d) {
  const int w = p.Width();
  const int h = p.Height();
  Bitmap apart = p;
  for (int r = std::max(a - 1, 0); r < h; ++r) {
    // On the bottom row with d = 17, columns 0 to 132 take 17 to 149, 133 to 149 become
    // background, 150 to 220 stay, 221 to 237 become background, and those from 238 on take 221
    // onward.
    const int xl = 150 - FloorDivSqrt3(h - 1 - r);
    const int xr = 220 + FloorDivSqrt3(h - 1 - r);
    for (int x = 0; x < w; ++x) {
      Colour c;
      if (x < xl - d) {
        c = p.Contains(x + d, r) ? p.Pixel(x + d, r) : p.Pixel(x, r);
      } else if (x < xl) {
        c = kBackground;
      } else if (x <= xr) {
        c = p.Pixel(x, r);
      } else if (x <= xr + d) {
        c = kBackground;
      } else {
        c = p.Pixel(x - d, r);
      }
      apart.SetPixel(x, r, c);
    }
  }
  Bitmap dropped = apart;
  const int k = FloorDivSqrt3(h - a);
  // The central block: the left wedge from column 149 - k, the middle from 150 - d to 219 + d,
  // the right wedge to column 221 + k. On a picture not twice as tall as the throw, k is less
  // than d and the middle is all of it.
  const int left = std::min(149 - k, 150 - d);
  const int right = std::max(221 + k, 219 + d);
  for (int x = std::max(left, 0); x < std::min(right + 1, w); ++x) {
    // The rows of column x that belong to the central block.
    int c = h - a;
    // In the wedges only the rows above the face drop: with h = 120 and a = 30, column 100 has c =
    // 119 - 86 = 33, so its rows 0 to 32 go to rows 30 to 62.
    if (x < 150 - d) c = h - 1 - FloorMulSqrt3(150 - x);
    if (x >= 220 + d) c = h - 1 - FloorMulSqrt3(x - 220);
    for (int y = a; y < std::min(c + a, h); ++y) dropped.SetPixel(x, y, apart.Pixel(x, y - a));
  }
  return dropped;
}

// Moves the blocks, then draws a line along the face of each side block. These went outward by
// `d`, so with a throw of 30 the left line starts at column 149 - 17 = 132 and the right one at
// 238.
void LiteralCassure(Canvas& observe, int throw_rows) {
  const int a = throw_rows;
  const int d = FloorDivSqrt3(a);
  observe.Picture() = BlocksMoved(observe.Picture(), a, d);
  const Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  auto background = [&](int x, int y) { return picture.Pixel(x, y) == kBackground; };
  // Up the face from two rows below the picture, to two background pixels side by side or the
  // edge; the right search sees the left line.
  for (int y = h;; --y) {
    const int x = 149 - d - FloorDivSqrt3(h - y);
    if (x <= 0 || (background(x, y) && background(x - 1, y))) {
      observe.Polyline({149 - d, h + 1}, {x, y});
      break;
    }
  }
  for (int y = h;; --y) {
    const int x = 221 + d + FloorDivSqrt3(h - y);
    if (x >= w || (background(x, y) && background(x + 1, y))) {
      observe.Polyline({221 + d, h + 1}, {x, y});
      break;
    }
  }
}

// Moves the block left of the plane up `a` rows and right `d` columns, over the lower block, which
// stays. The line comes last, because its search for the surface has to see the finished picture.
void LiteralFailleInverse(Canvas& observe, int throw_rows) {
  const Bitmap before = observe.Picture();
  const int w = before.Width();
  const int h = before.Height();
  const int a = throw_rows;
  const int d = FloorDivSqrt3(a);
  // Centres the plane: on 400 x 120 it spans 68 columns, from 166 on the bottom row to 234 on row
  // 0, which leaves 166 on its right.
  const int foot = (w - FloorDivSqrt3(h - 1)) / 2;
  // The lower block's first column on row y, for each row.
  std::vector<int> columns;
  for (int y = 0; y < h; ++y) columns.push_back(foot + FloorDivSqrt3(h - 1 - y));
  auto plane = [&](int y) { return columns[static_cast<std::size_t>(y)]; };
  for (int y = 0; y < h - a; ++y) {
    for (int x = 0; x < w; ++x) {
      // Pixel (x, y) is where the upper block's pixel (x - d, y + a) comes to, the columns
      // left of the picture being column 0 again.
      if (a > 0 && plane(y + a) > 0 && x - d < plane(y + a)) {
        observe.Picture().SetPixel(x, y, before.Pixel(std::max(x - d, 0), y + a));
      }
    }
  }
  // The tip over water falls: a column whose last raised pixel is rock over background.
  for (int x = 0; x < w && a > 0; ++x) {
    // Counts the raised rows of column x. The plane goes left as the rows go down, so they are one
    // run from row 0, and row `r` is the first below it.
    int r = 0;
    while (r < h - a && plane(r + a) > 0 && x - d < plane(r + a)) ++r;
    if (r == 0 || r >= h) continue;
    if (observe.Picture().Pixel(x, r) == kBackground &&
        observe.Picture().Pixel(x, r - 1) != kBackground) {
      for (int y = 0; y < r; ++y) observe.Picture().SetPixel(x, y, observe.brush_colour);
    }
  }
  const Bitmap& picture = observe.Picture();
  auto background = [&](int x, int y) { return picture.Pixel(x, y) == kBackground; };
  for (int y = h;; --y) {
    const int x = foot + FloorDivSqrt3(h - y);
    if (x >= w || (background(x, y) && background(x + 1, y))) {
      observe.Polyline({foot, h + 1}, {x, y});
      break;
    }
  }
}

// Tilts by sliding whole columns about the middle one: with w = 400 and an amplitude of 30, column
// 0 rises 30 rows, column 200 stays and column 399 falls 30. Rows left without a source take the
// brush colour.
void LiteralBasculement(Canvas& observe, int amplitude) {
  const Bitmap before = observe.Picture();
  const int w = before.Width();
  const int h = before.Height();
  for (int x = 0; x < w; ++x) {
    // The nearest whole number to (x - w / 2) * amplitude / 200, halves upward: the floor of
    // n / 400 for n = 2 * (x - w / 2) * amplitude + 200, taken by counting.
    const int n = 2 * (x - w / 2) * amplitude + 200;
    // Integer division would cut toward zero: for column 0 above, -11800 / 400 gives -29 where the
    // floor is -30.
    int shift = 0;
    while (400 * shift > n) --shift;
    while (400 * (shift + 1) <= n) ++shift;
    for (int y = 0; y < h; ++y) {
      const int from = y - shift;
      observe.Picture().SetPixel(
          x, y, from >= 0 && from < h ? before.Pixel(x, from) : observe.brush_colour);
    }
  }
}

// When the two heights differ by a single row, lays one layer of `sedim2` that ends just above row
// CoteMax. Otherwise fills the hollows column by column with `sedim3`, up to a level top.
void LiteralSedimentation(Canvas& observe, SurfacePair pair, const Bitmap& sedim2,
                          const Bitmap& sedim3) {
  const int w = observe.Picture().Width();
  if (pair.CoteMax - 1 == pair.CoteMin) {
    observe.CopyRect({0, pair.CoteMax - sedim2.Height(), w, pair.CoteMax}, sedim2,
                     {0, 0, sedim2.Width(), sedim2.Height()});
    return;
  }
  for (int x = 0; x < w; ++x) {
    int s = 0;
    while (observe.Pixels(x, s) == kBackground) ++s;
    if (pair.CoteMax - sedim3.Height() < s + 1) {
      // The texture starts on the same row in each column, so its pattern runs on from one to the
      // next: with CoteMin = 50 and s = 70, rows 40 to 69 take its rows 0 to 29.
      observe.CopyRect({x, pair.CoteMin - 10, x + 1, s}, sedim3,
                       {x, 0, x + 1, s - pair.CoteMin + 10});
    }
  }
  observe.Polyline({0, pair.CoteMin - 10}, {w, pair.CoteMin - 10});
}

// Stands the top `shown` rows of the pluton on the bottom of the picture: with h = 120, a summit
// at 40 and a texture of 160 rows, 80 of them fill rows 40 to 119. The OR has to come first: it
// whitens the pixels where `granit0` is white, so that the AND leaves the colour of `granit`
// there. The picture shows through where `granit0` is black and `granit` white.
void LiteralPousseGranite(Canvas& observe, int sommet_granite, const Bitmap& granit,
                          const Bitmap& granit0, int decalage) {
  const int w = observe.Picture().Width();
  const int h = observe.Picture().Height();
  const int shown = std::min(h - sommet_granite, granit.Height());
  const Rect source{0, 0, granit.Width(), shown};
  const Rect dest{w - granit.Width() - decalage, h - shown, w - decalage, h};
  observe.Picture() =
      LiteralCopy(std::move(observe.Picture()), CopyMode::kSrcPaint, dest, granit0, source);
  observe.Picture() =
      LiteralCopy(std::move(observe.Picture()), CopyMode::kSrcAnd, dest, granit, source);
  observe.copy_mode = CopyMode::kSrcCopy;
}

namespace {

// The band leans one column to the right for every 8 rows upward, and (h - 1) / 16 brings it back
// to its column at mid-height. On 400 x 120, with kCentre and a width of 8, `left` is 189 on the
// bottom row, 196 on row 60 and 203 on row 0.
bool InFilonBand(int w, int h, FilonPlace place, int width, int x, int y) {
  const int column = place == FilonPlace::kGauche   ? w / 4
                     : place == FilonPlace::kCentre ? w / 2
                                                    : 3 * w / 4;
  const int left = column - width / 2 + (h - 1 - y) / 8 - (h - 1) / 16;
  return x >= left && x < left + width;
}

}  // namespace

bool LiteralFilonPossible(const Bitmap& picture, const Bitmap& filon, FilonPlace place, int width) {
  if (filon.Empty()) return false;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (InFilonBand(picture.Width(), picture.Height(), place, width, x, y) &&
          picture.Pixel(x, y) != kBackground) {
        return true;
      }
    }
  }
  return false;
}

void LiteralFilon(Bitmap& picture, const Bitmap& filon, FilonPlace place, int width) {
  if (filon.Empty()) return;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (InFilonBand(picture.Width(), picture.Height(), place, width, x, y) &&
          picture.Pixel(x, y) != kBackground) {
        // The remainders tile the texture from the picture's corner, not the band's; an empty
        // texture would make them divide by zero.
        picture.SetPixel(x, y, filon.Pixel(x % filon.Width(), y % filon.Height()));
      }
    }
  }
}

// Turns the rock within kAureoleRadius of the granite into `corneenne`. The shape is read from the
// mask, not from the picture's colours, so the summit and `decalage` must be those given to
// LiteralPousseGranite.
void LiteralAureole(Bitmap& picture, int sommet_granite, const Bitmap& granit,
                    const Bitmap& granit0, int decalage, const Bitmap& corneenne) {
  if (corneenne.Empty()) return;
  const int w = picture.Width();
  const int h = picture.Height();
  const int shown = std::min(h - sommet_granite, granit.Height());
  const int top = h - shown;
  const int left = w - granit.Width() - decalage;
  auto in_shape = [&](int x, int y) {
    const int u = x - left;
    const int v = y - top;
    // Granite beyond the picture's edge does not count.
    return x >= 0 && x < w && y >= 0 && y < h && u >= 0 && u < granit.Width() && v >= 0 &&
           v < shown && granit0.Pixel(u, v) == kWhite;
  };
  const Bitmap before = picture;
  const int r = kAureoleRadius;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (in_shape(x, y) || before.Pixel(x, y) == kBackground) continue;
      bool near = false;
      for (int dy = -r; dy <= r && !near; ++dy) {
        for (int dx = -r; dx <= r && !near; ++dx) {
          near = dx * dx + dy * dy <= r * r && in_shape(x + dx, y + dy);
        }
      }
      if (near) {
        picture.SetPixel(x, y, corneenne.Pixel(x % corneenne.Width(), y % corneenne.Height()));
      }
    }
  }
}

namespace {

struct LiteralDyke {
  const char* label;
  FilonPlace place;
  int width;
};

// Compares whole labels byte for byte, each accented letter being a single byte here; null means
// that the label is no dyke's. The table is static, so the pointer stays valid after the call.
const LiteralDyke* FindDyke(const std::string& label) {
  static constexpr LiteralDyke kDykes[] = {
      {"Filon", FilonPlace::kDroite, 8},
      {"Filon centr\351", FilonPlace::kCentre, 8},
      {"Filon \340 gauche", FilonPlace::kGauche, 8},
      {"Filon large", FilonPlace::kDroite, 16},
      {"Filon large centr\351", FilonPlace::kCentre, 16},
      {"Filon large \340 gauche", FilonPlace::kGauche, 16},
  };
  for (const LiteralDyke& dyke : kDykes) {
    if (label == dyke.label) return &dyke;
  }
  return nullptr;
}

}  // namespace

// Starts from the section's present picture, which must be the one that entry 1 was applied to;
// entry 0 is passed over. An event whose test says it is not possible leaves the picture as it is
// for the next one; compression and distension are applied without a test. DecalageGranite and the
// two amplitudes are overwritten on the way.
void LiteralRejouer(Section& section) {
  Canvas& observe = section.Observe;
  const std::string compression = kCompression;
  const std::string distension = kDistension;
  const std::string granite = kGranite;
  for (std::size_t i = 1; i < section.history.size(); ++i) {
    const std::string& label = section.history[i];
    if (label == kSedimentation) {
      const SurfacePair pair = CoteMaxMin(observe.Picture());
      if (SedimPossible(pair, section.ImSedim2.Height())) {
        LiteralSedimentation(observe, pair, section.ImSedim2, section.ImSedim3);
      }
    } else if (label == kErosion) {
      const SurfacePair pair = CoteMaxMin(observe.Picture());
      if (NivelPossible(pair, observe.Picture().Height())) Nivelage(observe, pair);
    } else if (label == granite || label == granite + kSuffixCentre) {
      int sommet = 0;
      if (GranitPossible(observe.Picture(), sommet)) {
        section.DecalageGranite =
            static_cast<std::int16_t>(label == granite ? 0 : section.ImGranit.Width() / 2);
        LiteralPousseGranite(observe, sommet, section.ImGranit, section.ImGranit0,
                             section.DecalageGranite);
      }
    } else if (label.starts_with(kFailleInverse) || label.starts_with(kBasculement)) {
      // The prefix only leads here; the whole label then picks the amplitude. Each of the two
      // events refuses the other's form of the suffix for 45.
      for (const auto& [suffix, amplitude] : {std::pair<std::string, int>{"", 30},
                                              {kSuffixFaible, 15},
                                              {kSuffixForte, 45},
                                              {kSuffixFort, 45}}) {
        if (label == kFailleInverse + suffix && suffix != kSuffixFort &&
            FailleInversePossible(observe.Picture(), amplitude)) {
          LiteralFailleInverse(observe, amplitude);
        } else if (label == kBasculement + suffix && suffix != kSuffixForte &&
                   BasculementPossible(observe.Picture(), amplitude)) {
          LiteralBasculement(observe, amplitude);
        }
      }
    } else if (label == granite + kSuffixAureole ||
               label == granite + kSuffixCentre + kSuffixAureole) {
      int sommet = 0;
      if (GranitPossible(observe.Picture(), sommet)) {
        section.DecalageGranite = static_cast<std::int16_t>(
            label == granite + kSuffixAureole ? 0 : section.ImGranit.Width() / 2);
        LiteralPousseGranite(observe, sommet, section.ImGranit, section.ImGranit0,
                             section.DecalageGranite);
        LiteralAureole(observe.Picture(), sommet, section.ImGranit, section.ImGranit0,
                       section.DecalageGranite, section.ImCorneenne);
      }
    } else if (const LiteralDyke* dyke = FindDyke(label)) {
      if (LiteralFilonPossible(observe.Picture(), section.ImFilon, dyke->place, dyke->width)) {
        LiteralFilon(observe.Picture(), section.ImFilon, dyke->place, dyke->width);
      }
    } else {
      for (const auto& [suffix, amplitude] : {std::pair<std::string, std::int16_t>{"", 30},
                                              {kSuffixFaible, 15},
                                              {kSuffixForte, 45}}) {
        if (label == compression + suffix) {
          section.AmplitudePlissage = amplitude;
          observe.Picture() = FoldedColumnByColumn(std::move(observe.Picture()), amplitude);
        } else if (label == distension + suffix) {
          section.AmplitudeCassure = amplitude;
          LiteralCassure(observe, amplitude);
        }
      }
    }
  }
}

}  // namespace terravel::testing
