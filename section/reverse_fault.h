// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>

#include "platform/canvas.h"
#include "section/distension.h"
#include "section/outside.h"
#include "section/section.h"

// The reverse fault: one plane dipping 60 degrees, climbing to the right from its foot on the
// bottom row; the block above it, on its left, slides up the plane by the throw.
namespace terravel {

// floor(n / sqrt 3) for n >= 0, in integers only: how far sideways a 60 degree fault plane lies
// n rows above its foot. The same numbers as FaultOffset(Tan30(), n) of the normal faults.
int DipOffset(int n);

// The first column of the lower block on row y of a picture `w` x `h`: the plane's foot, on
// the bottom row, lies at (w - DipOffset(h - 1)) div 2, so that the plane is centred.
int ReverseFaultColumn(int w, int h, int y);

// Whether the raised block keeps its rock below row kHighestSurface - 1.
bool FailleInversePossible(const Bitmap& picture, int throw_rows);
// The same from the TopRockRows of a picture `h` rows high, for those who test several events
// on one picture.
bool FailleInversePossible(std::span<const int> top_rock_rows, int h, int throw_rows);

// Raises the block above the plane by `throw_rows` along it, then draws the fault, which it
// returns.
FaultLine FailleInverse(Canvas& observe, int throw_rows);

// Whether FailleInverse with `throw_rows` changes `picture`, whose TopRockRows is
// `top_rock_rows`, told without raising the block: true when, left of the plane's foot, a column
// takes over its water the top rock pixel of the column the heave brings to it, raised by the
// throw; no fault line reaches there, and the tip falls from no column whose row h - `throw_rows`
// holds rock. Nothing otherwise, when only the fault tells.
std::optional<bool> FailleInverseChanges(const Bitmap& picture, std::span<const int> top_rock_rows,
                                         int throw_rows);

// The "Faille inverse" command.
void FailleInverseClick(Section& section, Outside& outside);

}  // namespace terravel
