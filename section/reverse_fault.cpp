// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/reverse_fault.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "section/command.h"
#include "section/labels.h"
#include "section/sedimentation.h"

namespace terravel {

int DipOffset(int n) {
  const std::int64_t square = std::int64_t{n} * n;
  // 37837 / 65536 lies just below 1 / sqrt 3: the first guess is the answer or one less.
  std::int64_t m = (std::int64_t{n} * 37837) >> 16;
  while (3 * (m + 1) * (m + 1) <= square) ++m;
  while (m > 0 && 3 * m * m > square) --m;
  return static_cast<int>(m);
}

int ReverseFaultColumn(int w, int h, int y) {
  return (w - DipOffset(h - 1)) / 2 + DipOffset(h - 1 - y);
}

bool FailleInversePossible(const Bitmap& picture, int throw_rows) {
  return FailleInversePossible(TopRockRows(picture), picture.Height(), throw_rows);
}

bool FailleInversePossible(std::span<const int> top, int h, int throw_rows) {
  const int w = static_cast<int>(top.size());
  for (int x = 0; x < w; ++x) {
    const int s = top[static_cast<std::size_t>(x)];
    // A column whose top rock lies under the plane has only water above the plane. The plane's
    // column is found last, for the few columns that would rise that far.
    if (s < h && s - throw_rows < kHighestSurface && x < ReverseFaultColumn(w, h, s)) {
      return false;
    }
  }
  return true;
}

FaultLine FailleInverse(Canvas& observe, int throw_rows) {
  Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  const int a = throw_rows;
  // 1. The heave d of the throw and the plane's foot f.
  const int d = DipOffset(a);
  const int f = ReverseFaultColumn(w, h, h - 1);

  // 2. The block above the plane slides up by a rows and right by d columns: row y, from the
  //    top, takes the upper block of row y + a, columns 0 to e - 1 with e its plane column,
  //    onto columns d to e + d - 1; columns 0 to d - 1 take column 0 of that row, the rock
  //    beyond the edge being taken to go on as the edge. The last a rows keep their pixels, the
  //    lower block all of its own. Row y + a lies below: not written yet.
  if (a > 0) {
    for (int y = 0; y + a < h; ++y) {
      const int e = std::min(ReverseFaultColumn(w, h, y + a), w);
      if (e <= 0) continue;
      const Colour* from = picture.Row(y + a);
      Colour* to = picture.Row(y);
      const int moved = std::min(e, w - d);
      if (moved > 0) MovePixels(to + d, from, static_cast<std::size_t>(moved));
      std::fill(to, to + std::min(d, w), from[0]);
    }
  }

  // 3. The raised block's tip, which overhangs the lower block, falls away: in each column where
  //    its lowest pixel is rock over a background pixel of the lower block, its rows become
  //    background, leaving a vertical scarp and no water under rock. The raised rows of column
  //    x are 0 to r(x) - 1, the rows y whose row y + a has column x - d in the upper block.
  if (a > 0) {
    const Colour background = observe.brush_colour;
    int r = 0;
    for (int x = w - 1; x >= 0; --x) {
      // r(x) grows as x falls: the plane climbs to the right.
      while (r + a < h && x - d < ReverseFaultColumn(w, h, r + a) &&
             ReverseFaultColumn(w, h, r + a) > 0) {
        ++r;
      }
      if (r == 0 || r >= h) continue;
      if (picture.Pixel(x, r) != kBackground || picture.Pixel(x, r - 1) == kBackground) continue;
      for (int y = 0; y < r; ++y) picture.Row(y)[x] = background;
    }
  }

  // 4. The fault, from two rows below the picture up the lower block's first column (or the
  //    one after it) to two background pixels side by side, above the lower block's rock, or
  //    to the right edge. The raised block never reaches these columns.
  FaultLine line;
  line.from = {f, h + 1};
  for (int y = h;; --y) {
    const int x = f + DipOffset(h - y);
    if (x >= w ||
        (observe.Pixels(x, y) == kBackground && observe.Pixels(x + 1, y) == kBackground)) {
      line.to = {x, y};
      break;
    }
  }
  observe.Polyline(line.from, line.to);
  return line;
}

std::optional<bool> FailleInverseChanges(const Bitmap& picture, std::span<const int> top_rock_rows,
                                         int throw_rows) {
  const int w = picture.Width();
  const int h = picture.Height();
  const int a = throw_rows;
  if (a <= 0 || a >= h) return std::nullopt;
  const int d = DipOffset(a);
  // Left of the foot every raised column keeps rows 0 to h - a - 1 raised: its tip falls only
  // where row h - a, which keeps its pixels, is background.
  const int end = std::min(ReverseFaultColumn(w, h, h - 1), w);
  for (int x = d; x < end; ++x) {
    const int s = top_rock_rows[static_cast<std::size_t>(x - d)];
    if (s >= a && s < h && s - a < top_rock_rows[static_cast<std::size_t>(x)] &&
        picture.Pixel(x, h - a) != kBackground) {
      return true;
    }
  }
  return std::nullopt;
}

void FailleInverseClick(Section& section, Outside& outside) {
  // 1. Default throw.
  std::int16_t throw_rows = 30;
  std::string suffix;
  // 2. Ask.
  if (outside.DialogueMode()) ApplyAmplitudeChoice(outside.DemandeAmplitude(), throw_rows, suffix);
  // 3. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 4. Stop sound.
  outside.StopSound();
  // 5. Feasibility test.
  if (FailleInversePossible(section.Observe.Picture(), throw_rows)) {
    // 6. Sound cue.
    outside.PlayWave("Casse.Wav");
    // 7. Snapshot.
    section.SauveTempo();
    // 8. Apply.
    FailleInverse(section.Observe, throw_rows);
    // 9. Record event.
    section.history.push_back(kFailleInverse + suffix);
  }
  // 10. Normal cursor.
  outside.NormalCursor();
}

}  // namespace terravel
