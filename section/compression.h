// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/canvas.h"
#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// How far column x of a picture `w` columns wide moves down under amplitude `amplitude`:
// Round((sin(x / w * 6 pi) + 1) * (amplitude * 0.5)) in extended precision, halves to even.
int ColumnShift(int x, int w, int amplitude);

// Folds the picture: each column moves down by its shift, rows 0 to amplitude - 1 and the last
// row keep their pixels. `amplitude` is AmplitudePlissage.
void Plissage(Canvas& observe, int amplitude);

// How many columns the fold moves at once on this processor: 8 where it has AVX2, 4 on any
// other x86-64.
int FoldLanes();
// The fold moving `lanes` columns at once: 4, or FoldLanes(). The result does not depend on it.
void Plissage(Canvas& observe, int amplitude, int lanes);

// The "Compression" command.
void PlissaClick(Section& section, Outside& outside);

}  // namespace terravel
