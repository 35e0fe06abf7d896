// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// Whether a pluton fits under the surface of `picture`; sets `SommetGranite`, the row it may
// rise to, in every case.
bool GranitPossible(const Bitmap& picture, int& SommetGranite);

// Draws the pluton: `granit` through its mask `granit0`, against the right edge shifted left by
// `decalage` (DecalageGranite), rising to `SommetGranite`. The canvas copies plainly afterwards.
void PousseGranite(Canvas& observe, int SommetGranite, const Bitmap& granit, const Bitmap& granit0,
                   int decalage);

// The "Pluton granitique" command.
void GraniteClick(Section& section, Outside& outside);

}  // namespace terravel
