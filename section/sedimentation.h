// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// The two rows the surface scan gives to the sedimentation and erosion tests and operations.
struct SurfacePair {
  int CoteMax = 0;
  int CoteMin = 0;
  bool Flat() const { return CoteMin + 1 == CoteMax; }
};

// The surface scan of the picture's top rock rows.
SurfacePair CoteMaxMin(const Bitmap& picture);

// Rows 0 to kHighestSurface - 1 stay water: no sedimentation lays rock above this row with a
// Couche2 texture at least 11 rows high, and the events that raise rock are refused above it.
constexpr int kHighestSurface = 47;

// s(x) for every column x: the first rock row from row 0, H when the whole column is water.
std::vector<int> TopRockRows(const Bitmap& picture);
// s(x) of column x alone, 0 <= x < W.
int TopRockRowAt(const Bitmap& picture, int x);
// The same reading `lanes` columns at once, 4, 8 or 16 up to PixelLanesHere() (4 in WebAssembly
// stands for its loop of SIMD128 vectors); the result does not depend on it.
std::vector<int> TopRockRows(const Bitmap& picture, int lanes);

// `h2` is the height of the Couche2 texture.
bool SedimPossible(SurfacePair pair, int h2);
// A new sediment layer: a Couche2 band on a flat surface, a Couche3 fill and a line over a
// relief.
void Sedimentation(Canvas& observe, SurfacePair pair, const Bitmap& sedim2, const Bitmap& sedim3);
// The same with the relief read and filled `lanes` columns at once, as TopRockRows.
void Sedimentation(Canvas& observe, SurfacePair pair, const Bitmap& sedim2, const Bitmap& sedim3,
                   int lanes);

// Whether Sedimentation with these arguments changes the picture of `observe`, told without
// laying the layer; nothing when only laying it tells. On a flat surface it always tells when the
// Couche2 band is as wide as the picture and copied plainly: its rows are copied one to one, and
// the picture changes exactly when they held other pixels. On a relief it tells that it changes
// when the line's row, which ends in the pen's colour across the width, holds another colour.
std::optional<bool> SedimentationChanges(const Canvas& observe, SurfacePair pair,
                                         const Bitmap& sedim2);

// `h` is the height of the picture.
bool NivelPossible(SurfacePair pair, int h);
// Planes off everything above the erosion level and draws the new surface line.
void Nivelage(Canvas& observe, SurfacePair pair);
// Whether Nivelage with these arguments changes the picture of `observe`: exactly when the rows it
// planes off hold another colour than the brush's, or the new surface line's row another than
// the pen's.
bool NivelageChanges(const Canvas& observe, SurfacePair pair);

// The "Sédimentation" and "Erosion" commands.
void SedimClick(Section& section, Outside& outside);
void NiveleClick(Section& section, Outside& outside);

}  // namespace terravel
