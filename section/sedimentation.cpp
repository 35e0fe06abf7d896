// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/sedimentation.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/assert.h"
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

}  // namespace

// The rows are read in the order the picture lies in memory, down to the row where the last
// column meets its rock.
std::vector<int> TopRockRows(const Bitmap& picture) {
  const int h = picture.Height();
  std::vector<int> rows(static_cast<std::size_t>(picture.Width()), h);
  std::size_t open = rows.size();
  for (int y = 0; y < h && open > 0; ++y) {
    const Colour* row = picture.Row(y);
    // Without a branch, so that the compiler runs it on several columns at once.
    for (std::size_t x = 0; x < rows.size(); ++x) {
      const bool meets_rock = (rows[x] == h) & (row[x] != kBackground);
      rows[x] = meets_rock ? y : rows[x];
      open -= meets_rock;
    }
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
  //    column, from that texture's row 0 on row `top`, when its rock lies deep enough. The
  //    columns do not touch one another, so both are done a row at a time across all of them,
  //    in the order the picture lies in memory; both pixels are read before the choice, with no
  //    branch, so that the compiler fills several columns at once. Only the pixels both
  //    pictures hold are copied, as a `CopyRect` would.
  const std::vector<int> rock = TopRockRows(picture);
  std::vector<int> fill_end(rock.size());
  for (std::size_t x = 0; x < rock.size(); ++x) {
    fill_end[x] = pair.CoteMax - sedim3.Height() < rock[x] + 1 ? rock[x] : top;
  }
  const std::size_t x_end = static_cast<std::size_t>(std::min(w, sedim3.Width()));
  const int deepest_fill =
      fill_end.empty() ? top : *std::max_element(fill_end.begin(), fill_end.end());
  const int y_end = std::min({picture.Height(), top + sedim3.Height(), deepest_fill});
  // Every row read and written lies inside its picture, every column in both.
  TERRAVEL_ASSERT(y_end <= picture.Height() && y_end - top <= sedim3.Height());
  TERRAVEL_ASSERT(x_end <= rock.size() && x_end <= static_cast<std::size_t>(sedim3.Width()));
  for (int y = std::max(top, 0); y < y_end; ++y) {
    Colour* to = picture.Row(y);
    const Colour* from = sedim3.Row(y - top);
    for (std::size_t x = 0; x < x_end; ++x) {
      const Colour texture = from[x];
      const Colour kept = to[x];
      to[x] = y < fill_end[x] ? texture : kept;
    }
  }
  // 2. The line becomes the new top rock row across the whole width.
  observe.Polyline({0, top}, {w, top});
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
  observe.Polyline({0, level - 1}, {w, level - 1});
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
