// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operations written literally, pixel by pixel or column by column as they are defined, with
// none of the fast code's shortcuts: what the tests, the fuzz targets and the benchmarks compare
// the row-wise loops against.

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "section/dyke.h"
#include "section/section.h"
#include "section/sedimentation.h"

namespace terravel::testing {

// floor(n / sqrt 3) and floor(n * sqrt 3) for n >= 0, in integers only.
int FloorDivSqrt3(int n);
int FloorMulSqrt3(int n);

// `dest` after the copy rule, pixel by pixel: `s` of `source` onto `d`, combined by `mode`.
Bitmap LiteralCopy(Bitmap dest, CopyMode mode, Rect d, const Bitmap& source, Rect s);

// The fold as the column-by-column definition gives it: one one-column move per column.
Bitmap FoldedColumnByColumn(Bitmap picture, int amplitude);

// Where every pixel comes from after the blocks of a distension of throw `a` and heave `d` have
// moved, pixel by pixel: the outer blocks of every row from a - 1 down move d columns apart and
// leave background in the gaps, then the central block drops a rows. A pixel whose source lies
// outside a narrow picture keeps its colour, as a copy leaves it.
Bitmap BlocksMoved(const Bitmap& p, int a, int d);

// The whole distension: the blocks moved, then each fault line searched pixel by pixel and drawn.
void LiteralCassure(Canvas& observe, int throw_rows);

// The reverse fault pixel by pixel: every pixel of the raised block taken from where the block
// was, then the fault searched and drawn.
void LiteralFailleInverse(Canvas& observe, int throw_rows);

// The tilt pixel by pixel, each pixel taken from its column's shifted row.
void LiteralBasculement(Canvas& observe, int amplitude);

// The sedimentation column by column through the canvas primitives, as the operation reads.
void LiteralSedimentation(Canvas& observe, SurfacePair pair, const Bitmap& sedim2,
                          const Bitmap& sedim3);

// The pluton through the literal copy rule.
void LiteralPousseGranite(Canvas& observe, int sommet_granite, const Bitmap& granit,
                          const Bitmap& granit0, int decalage);

// The dyke pixel by pixel: whether a rock pixel lies in its band, and the band's rock painted.
bool LiteralFilonPossible(const Bitmap& picture, const Bitmap& filon, FilonPlace place, int width);
void LiteralFilon(Bitmap& picture, const Bitmap& filon, FilonPlace place, int width);

// The aureole pixel by pixel: each rock pixel outside the pluton's shape tests every pixel of
// the disc around it.
void LiteralAureole(Bitmap& picture, int sommet_granite, const Bitmap& granit,
                    const Bitmap& granit0, int decalage, const Bitmap& corneenne);

// The replay by the rules of the event lists, each operation in its literal version (the erosion
// and the scans are literal already): what `Rejouer` must give, picture and parameters.
void LiteralRejouer(Section& section);

}  // namespace terravel::testing
