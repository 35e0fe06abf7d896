// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/canvas.h"
#include "platform/simd.h"
#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// How far column x of a picture `w` columns wide moves down under amplitude `amplitude`:
// Round((sin(x / w * 6 pi) + 1) * (amplitude * 0.5)) in extended precision, halves to even.
int ColumnShift(int x, int w, int amplitude);

// Folds the picture: each column moves down by its shift, rows 0 to amplitude - 1 and the last
// row keep their pixels. `amplitude` is AmplitudePlissage.
void Plissage(Canvas& observe, int amplitude);

// The fold moving `lanes` columns at once, 4 or any power of two up to PixelLanesHere(), its
// groups of 8 or 16 columns, or of 4 in WebAssembly, walking their rows in the way `rows`. The 4
// columns of x86-64 (SSE2) put each row together from pieces of its source rows instead, either
// way. The result does not depend on `lanes` or `rows`.
void Plissage(Canvas& observe, int amplitude, int lanes, GroupRows rows);

// Whether Plissage at `amplitude`, 0 or more, changes `picture`, told without folding it: true
// when a column that moves has its top rock row from row `amplitude` to row H - 2, where it takes
// the water above it; nothing otherwise, when only the fold tells. The columns are read from the
// left until one tells.
std::optional<bool> PlissageChanges(const Bitmap& picture, int amplitude);

// The "Compression" command.
void PlissaClick(Section& section, Outside& outside);

}  // namespace terravel
