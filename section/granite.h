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

// Where PousseGranite with the same arguments changes `picture`, told without drawing the pluton.
enum class PlutonChange {
  kNowhere,
  // On a pixel of the pluton's shape, where the mask is white: one that no aureole bakes.
  kInShape,
  // Outside the shape only.
  kOutsideShape,
  // A mask of another size than the granite picture's: only its two copies tell.
  kUntold,
};
PlutonChange PousseGraniteChange(const Bitmap& picture, int SommetGranite, const Bitmap& granit,
                                 const Bitmap& granit0, int decalage);

// The "Pluton granitique" command.
void GraniteClick(Section& section, Outside& outside);

}  // namespace terravel
