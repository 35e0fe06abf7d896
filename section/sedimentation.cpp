#include "section/sedimentation.h"

#include <algorithm>
#include <cstddef>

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

// s(x): the first rock row of column x from row 0; H when the whole column is water.
int TopRockRow(const Bitmap& picture, int x) {
  const Colour* column = picture.Pixels().data() + x;
  const auto stride = static_cast<std::size_t>(picture.Width());
  int s = 0;
  while (s < picture.Height() && column[static_cast<std::size_t>(s) * stride] == kBackground) ++s;
  return s;
}

// Copies column x of `texture`, from its row 0, onto rows `top` to `bottom` - 1 of column x of
// `picture`, one to one in plain copy; only the pixels both pictures hold are copied, as a
// `CopyRect` would.
void CopyColumn(Bitmap& picture, int x, int top, int bottom, const Bitmap& texture) {
  if (x >= texture.Width()) return;
  const int y_begin = std::max(top, 0);
  const int y_end = std::min({bottom, picture.Height(), top + texture.Height()});
  for (int y = y_begin; y < y_end; ++y) picture.Row(y)[x] = texture.Row(y - top)[x];
}

}  // namespace

SurfacePair CoteMaxMin(const Bitmap& picture) {
  // Row -1 counts as water, so an upward walk stops there and the next column walks down from it.
  auto background = [&picture](int x, int y) {
    return y == -1 || picture.Pixel(x, y) == kBackground;
  };
  const int w = picture.Width();

  // 1. Column 1 from row 0; a read below the picture is rock, so the walk ends at H at the latest.
  int y = 0;
  while (background(1, y)) ++y;
  // 2.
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
  // 4.
  ++pair.CoteMax;
  ++pair.CoteMin;
  return pair;
}

bool SedimPossible(SurfacePair pair, int h2) {
  if (pair.CoteMin - h2 > 45) return true;
  return pair.CoteMin - 11 > 45 && !pair.Flat();
}

void Sedimentation(Canvas& observe, SurfacePair pair, const Bitmap& sedim2, const Bitmap& sedim3) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();

  if (pair.Flat()) {
    // 1. The Couche2 band, stretched across the width; its last row covers the old top row.
    observe.CopyRect({0, pair.CoteMax - sedim2.Height(), w, pair.CoteMax}, sedim2,
                     {0, 0, sedim2.Width(), sedim2.Height()});
    return;
  }

  const int top = pair.CoteMin - kLineAboveSummit;
  // 1. Each column is read again from row 0, then filled down to its rock from the Couche3
  //    column when its rock lies deep enough.
  for (int x = 0; x < w; ++x) {
    const int s = TopRockRow(picture, x);
    if (pair.CoteMax - sedim3.Height() < s + 1) CopyColumn(picture, x, top, s, sedim3);
  }
  // 2. The line becomes the new top rock row across the whole width.
  observe.Polyline({0, top}, {w, top});
}

bool NivelPossible(SurfacePair pair, int h) {
  return ErosionLevel(pair) + 15 < h;
}

void Nivelage(Canvas& observe, SurfacePair pair) {
  const int w = observe.Picture().Width();
  // 1.
  const int level = ErosionLevel(pair);
  // 2.
  observe.FillRect({0, 0, w, level});
  // 3.
  observe.Polyline({0, level - 1}, {w, level - 1});
}

void SedimClick(Section& section, Outside& outside) {
  // 1.
  outside.StopSound();
  // 2.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 3.
  const SurfacePair pair = CoteMaxMin(section.Observe.Picture());
  if (SedimPossible(pair, section.ImSedim2.Height())) {
    // 4.
    outside.PlayWave("Sedime.Wav");
    // 5.
    section.SauveTempo();
    // 6.
    Sedimentation(section.Observe, pair, section.ImSedim2, section.ImSedim3);
    // 7.
    section.history.emplace_back(kSedimentation);
  }
  // 8.
  outside.NormalCursor();
}

void NiveleClick(Section& section, Outside& outside) {
  // 1.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 2.
  outside.StopSound();
  // 3.
  const SurfacePair pair = CoteMaxMin(section.Observe.Picture());
  if (NivelPossible(pair, section.Observe.Picture().Height())) {
    // 4.
    outside.PlayWave("Erode.Wav");
    // 5.
    section.SauveTempo();
    // 6.
    Nivelage(section.Observe, pair);
    // 7.
    section.history.emplace_back(kErosion);
  }
  // 8.
  outside.NormalCursor();
}

}  // namespace terravel
