#include "section/distension.h"

#include <cmath>
#include <string>

#include "section/command.h"
#include "section/labels.h"

namespace terravel {
namespace {

// On the bottom row the central block spans these columns, whatever the picture's width.
constexpr int kLeftFoot = 150;
constexpr int kRightFoot = 220;

bool IsBackground(const Canvas& canvas, int x, int y) {
  return canvas.Pixels(x, y) == kBackground;
}

}  // namespace

long double Tan30() {
  constexpr long double kPiSixth = 0.52359877559829887L;
  return std::sin(kPiSixth) / std::cos(kPiSixth);
}

int FaultOffset(long double tan30, int n) {
  return static_cast<int>(n * tan30);
}

int FaultRise(long double tan30, int n) {
  return static_cast<int>(n / tan30);
}

FaultLines Cassure(Canvas& observe, int throw_rows) {
  const Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  const int a = throw_rows;

  // 1. The heave d of the throw, and k of the rows below it.
  const long double tan30 = Tan30();
  const int d = FaultOffset(tan30, a);
  const int k = FaultOffset(tan30, h - a);

  // 2. The outer blocks move apart by d, bottom row first.
  for (int r = h - 1; r >= a - 1; --r) {
    const int n = h - 1 - r;
    const int xl = kLeftFoot - FaultOffset(tan30, n);
    const int xr = kRightFoot + FaultOffset(tan30, n);
    observe.CopyRect({0, r, xl - d, r + 1}, picture, {d, r, xl, r + 1});
    observe.CopyRect({xr + d, r, w, r + 1}, picture, {xr, r, w - d, r + 1});
    observe.FillRect({xl - d, r, xl, r + 1});
    observe.FillRect({xr + 1, r, xr + d + 1, r + 1});
  }

  // 3-5. The central block drops by a: in each of its columns x, from 149 - k to 221 + k, rows 0
  //      to c(x) - 1 go to rows a to c(x) + a - 1, with c(x) = h - a in the middle (150 - d to
  //      219 + d) and growing toward the middle across the two wedges. Each column moves on its
  //      own, so the move is made a row at a time, bottom row first so that every source row is
  //      read before it is written over: the columns that take source row r, those with
  //      c(x) > r, form one range across the wedges and the middle, which widens as r goes up.
  //      One copy a row rather than one a column, each of which walks every row.
  auto left_wedge_rows = [&](int x) { return h - 1 - FaultRise(tan30, kLeftFoot - x); };
  auto right_wedge_rows = [&](int x) { return h - 1 - FaultRise(tan30, x - kRightFoot); };
  int left = kLeftFoot - d;
  int right = kRightFoot + d - 1;
  for (int y = h - 1; y >= a; --y) {
    const int r = y - a;
    while (left - 1 >= kLeftFoot - 1 - k && left_wedge_rows(left - 1) > r) --left;
    while (right + 1 <= kRightFoot + 1 + k && right_wedge_rows(right + 1) > r) ++right;
    observe.CopyRect({left, y, right + 1, y + 1}, picture, {left, r, right + 1, r + 1});
  }

  // 6. The left fault, from two rows below the picture up the left block's face to the first
  //    two background pixels side by side, or to the left edge. Two pixels, so that a single
  //    background pixel of the lowered block touching the face does not stop it.
  FaultLines lines;
  lines.left.from = {kLeftFoot - 1 - d, h + 1};
  for (int y = h;; --y) {
    const int x = kLeftFoot - 1 - d - FaultOffset(tan30, h - y);
    if (x <= 0 || (IsBackground(observe, x, y) && IsBackground(observe, x - 1, y))) {
      lines.left.to = {x, y};
      break;
    }
  }
  observe.Polyline(lines.left.from, lines.left.to);

  // 7. The right fault, mirrored, on the picture with the left line drawn.
  lines.right.from = {kRightFoot + 1 + d, h + 1};
  for (int y = h;; --y) {
    const int x = kRightFoot + 1 + d + FaultOffset(tan30, h - y);
    if (x >= w || (IsBackground(observe, x, y) && IsBackground(observe, x + 1, y))) {
      lines.right.to = {x, y};
      break;
    }
  }
  observe.Polyline(lines.right.from, lines.right.to);
  return lines;
}

void CasseClick(Section& section, Outside& outside) {
  // 1. Default amplitude.
  section.AmplitudeCassure = 30;
  std::string suffix;
  // 2. Ask.
  if (outside.DialogueMode()) {
    ApplyAmplitudeChoice(outside.DemandeAmplitude(), section.AmplitudeCassure, suffix);
  }
  // 3. Busy cursor.
  outside.BusyCursor();
  const NormalCursorOnFailure cursor_on_failure(outside);
  // 4. Stop sound.
  outside.StopSound();
  // 5. Sound cue.
  outside.PlayWave("Casse.Wav");
  // 6. Snapshot.
  section.SauveTempo();
  // 7. Apply.
  Cassure(section.Observe, section.AmplitudeCassure);
  // 8. Record event.
  section.history.push_back(kDistension + suffix);
  // 9. Normal cursor.
  outside.NormalCursor();
}

}  // namespace terravel
