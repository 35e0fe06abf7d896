// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/distension.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "section/command.h"
#include "section/labels.h"
#include "section/sedimentation.h"

namespace terravel {
namespace {

// On the bottom row the central block spans these columns, whatever the picture's width.
constexpr int kLeftFoot = 150;
constexpr int kRightFoot = 220;

// Trunc(n * tan30) for n from 0: each costs two changes of the x87 rounding mode, so the values
// are kept, in a table per thread, grown as far as the pictures need.
class FaultOffsets {
 public:
  // Makes sure that n from 0 to `count` - 1 are in the table, and gives them.
  const int* Reach(long double tan30, int count) {
    for (int n = static_cast<int>(values_.size()); n < count; ++n) {
      values_.push_back(FaultOffset(tan30, n));
    }
    return values_.data();
  }
  int operator()(long double tan30, int n) const {
    return n >= 0 && n < static_cast<int>(values_.size()) ? values_[static_cast<std::size_t>(n)]
                                                          : FaultOffset(tan30, n);
  }

 private:
  std::vector<int> values_;
};

// Moves `count` pixels (none when not positive) as memmove does. The pieces cut at the ends of
// the central range are often a few pixels long: a call costs more than they do, so those are
// moved by a loop, walking away from the overlap.
void MovePiece(Colour* to, const Colour* from, int count) {
  constexpr int kShortPiece = 32;
  if (count > kShortPiece) {
    MovePixels(to, from, static_cast<std::size_t>(count));
  } else if (std::less<>{}(to, from)) {
    for (int i = 0; i < count; ++i) to[i] = from[i];
  } else {
    for (int i = count; i-- > 0;) to[i] = from[i];
  }
}

// How one row changes when the outer blocks move apart by d, for the fault columns xl and xr
// of that row: as the pieces of the row that take the pixels `shift` columns to their right,
// or become background, each cut to the picture and, the copies, to where their source lies.
// Between them the row keeps its pixels. With d = 0, or on a row the move leaves, nothing.
class OuterMove {
 public:
  OuterMove() = default;
  OuterMove(int w, int d, int xl, int xr) {
    if (d <= 0) return;
    auto cut = [w](int lo, int hi) { return Piece{std::clamp(lo, 0, w), std::clamp(hi, 0, w)}; };
    // The copies as CopyRect clips them, then the fills, which win over the copies.
    left_copy_ = cut(0, std::min(xl - d, w - d));
    left_fill_ = cut(xl - d, xl);
    right_fill_ = cut(xr + 1, xr + d + 1);
    right_copy_ = cut(std::max(xr + d, right_fill_.hi), w);
    shift_ = d;
  }

  // Writes `to` columns [lo, hi) as `from` is after the move. `to` may be `from`: the copies
  // are made first, each reading pixels no earlier piece wrote.
  void Apply(Colour* to, const Colour* from, int lo, int hi, Colour background) const {
    auto each_part = [&](Piece p, auto make) { make(std::max(p.lo, lo), std::min(p.hi, hi)); };
    auto copy = [&](int shift) {
      return [&, shift](int x0, int x1) {
        if (x0 < x1 && (to != from || shift != 0)) {
          MovePiece(to + x0, from + x0 + shift, x1 - x0);
        }
      };
    };
    auto fill = [&](int x0, int x1) {
      if (x0 < x1) std::fill(to + x0, to + x1, background);
    };
    each_part(left_copy_, copy(shift_));
    each_part(right_copy_, copy(-shift_));
    each_part(left_fill_, fill);
    each_part(right_fill_, fill);
    // What the move leaves.
    each_part({left_copy_.hi, left_fill_.lo}, copy(0));
    each_part({left_fill_.hi, right_fill_.lo}, copy(0));
    each_part({right_fill_.hi, right_copy_.lo}, copy(0));
    each_part({right_copy_.hi, kWholeRow}, copy(0));
  }

 private:
  struct Piece {
    int lo = 0;
    int hi = 0;
  };
  static constexpr int kWholeRow = 1 << 30;

  int shift_ = 0;
  Piece left_copy_;
  Piece left_fill_;
  Piece right_fill_;
  Piece right_copy_;
};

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

FaultLines Cassure(Canvas& observe, int throw_rows) {
  const Bitmap& picture = observe.Picture();
  const int w = picture.Width();
  const int h = picture.Height();
  const int a = throw_rows;

  // 1. The heave d of the throw, and k of the rows below it. The tangent is computed once: in
  //    WebAssembly extended precision is computed by software, a sine and a cosine cost about
  //    a tenth of the whole operation.
  static const long double kTan30 = Tan30();
  const long double tan30 = kTan30;
  const int d = FaultOffset(tan30, a);
  const int k = FaultOffset(tan30, h - a);
  thread_local FaultOffsets offset;
  const int* const offsets = offset.Reach(tan30, h + 1);

  // 2-5. Two moves, made together in one pass so that each pixel is moved once:
  //      2. The outer blocks move apart by d: on each row r from h - 1 up to a - 1, columns 0 to
  //         xl - d - 1 take the pixels d columns to their right, columns xr + d to w - 1 those d
  //         columns to their left, then columns xl - d to xl - 1 and xr + 1 to xr + d become
  //         background (OuterMove).
  //      3-5. The central block drops by a: in each of its columns x, from 149 - k to 221 + k
  //         and over the whole middle (150 - d to 219 + d), rows 0 to c(x) - 1 go to rows a to
  //         c(x) + a - 1, with c(x) = h - a in the middle and growing toward the middle across
  //         the two wedges. The columns of row y that take source row r = y - a, those with
  //         c(x) > r, are the columns of row r's central block (150 - t to 220 + t, with
  //         t = Trunc((h - 1 - r) * tan30)) as far as the wedges reach, and the whole middle:
  //         one range, which widens as r goes up.
  //      Row y, walked from the bottom, is then its own row after the outer move outside that
  //      range, and row r after the outer move inside it; row r, above, is still as it was.
  //      Outside the range the row is written left part first: that part ends before column
  //      150 - d, and the right part, from column 220 + d on, reads no column left of 220.
  auto outer_move = [&](int r) {
    if (r < a - 1) return OuterMove{};
    const int n = h - 1 - r;
    return OuterMove(w, d, kLeftFoot - offset(tan30, n), kRightFoot + offset(tan30, n));
  };
  Bitmap& pixels = observe.Picture();
  const Colour background = observe.brush_colour;
  // The central pieces of the rows below, still to be moved: `run` pixels of the picture from
  // `run_to` on, each taking the pixel a rows above it. Where a row's piece ends at the right
  // edge and the next row's begins at the left one, the two are one range of the picture and
  // move in one call; a row whose piece is the whole row has no own part to write. The run is
  // moved before any row writes its own parts, which the run may read.
  const std::ptrdiff_t up = static_cast<std::ptrdiff_t>(a) * w;
  Colour* run_to = nullptr;
  int run = 0;
  auto move_run = [&] {
    if (run > 0) MovePiece(run_to, run_to - up, run);
    run = 0;
  };
  for (int y = h - 1; y >= std::max(a - 1, 0); --y) {
    Colour* const row = pixels.Row(y);
    if (y < a) {
      move_run();
      outer_move(y).Apply(row, row, 0, w, background);
      continue;
    }
    const int r = y - a;
    const int t = offsets[h - 1 - y];
    const int tr = offsets[h - 1 - r];
    const int from =
        std::clamp(std::min(kLeftFoot - d, std::max(kLeftFoot - tr, kLeftFoot - 1 - k)), 0, w);
    const int to = std::clamp(
        std::max(kRightFoot + d, std::min(kRightFoot + 1 + tr, kRightFoot + 2 + k)), from, w);
    // Mostly the row is three pieces: its own columns d to the right left of the range, its
    // own columns d to the left right of it, and row r unchanged inside it: the lowered block
    // covers the fills of the row's own move, and lies inside row r's central block.
    const bool three_pieces = d > 0 && from <= std::clamp(kLeftFoot - t - d, 0, w) &&
                              to >= std::clamp(kRightFoot + t + d + 1, 0, w);
    // Contiguous with the run, the piece begins at column 0 and ends at w: the row is all
    // central (the range only widens upward).
    if (three_pieces && run > 0 && row + to == run_to) {
      run_to = row + from;
      run += to - from;
      continue;
    }
    move_run();
    if (three_pieces) {
      // A piece the picture leaves no room for is not formed: its pointers would lie outside
      // the row, or offset a picture of no columns.
      if (const int left = std::min(from, w - d); left > 0) MovePiece(row, row + d, left);
      if (to < w) MovePiece(row + to, row + to - d, w - to);
    } else {
      const OuterMove own = outer_move(y);
      own.Apply(row, row, 0, from, background);
      own.Apply(row, row, to, w, background);
      outer_move(r).Apply(row, pixels.Row(r), from, to, background);
    }
    run_to = row + from;
    run = three_pieces ? to - from : 0;
  }
  move_run();

  // 6. The left fault, from two rows below the picture up the left block's face to the first
  //    two background pixels side by side, or to the left edge. Two pixels, so that a single
  //    background pixel of the lowered block touching the face does not stop it.
  FaultLines lines;
  lines.left.from = {kLeftFoot - 1 - d, h + 1};
  for (int y = h;; --y) {
    const int x = kLeftFoot - 1 - d - offset(tan30, h - y);
    if (x <= 0 || (IsBackground(observe, x, y) && IsBackground(observe, x - 1, y))) {
      lines.left.to = {x, y};
      break;
    }
  }
  observe.Polyline(lines.left.from, lines.left.to);

  // 7. The right fault, mirrored, on the picture with the left line drawn.
  lines.right.from = {kRightFoot + 1 + d, h + 1};
  for (int y = h;; --y) {
    const int x = kRightFoot + 1 + d + offset(tan30, h - y);
    if (x >= w || (IsBackground(observe, x, y) && IsBackground(observe, x + 1, y))) {
      lines.right.to = {x, y};
      break;
    }
  }
  observe.Polyline(lines.right.from, lines.right.to);
  return lines;
}

std::optional<bool> CassureChanges(const Bitmap& picture, int throw_rows) {
  if (throw_rows <= 0) return std::nullopt;
  // The columns from the left foot to the one before the right foot, the same on every row.
  for (int x = kLeftFoot; x < std::min(kRightFoot, picture.Width()); ++x) {
    const int s = TopRockRowAt(picture, x);
    if (s >= throw_rows && s < picture.Height()) return true;
  }
  return std::nullopt;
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
