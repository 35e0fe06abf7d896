// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/bitmap.h"

namespace terravel {

// How far the pluton bakes the rock around it, in pixels.
constexpr int kAureoleRadius = 6;

// The contact aureole of the pluton just drawn by PousseGranite with the same arguments: every
// rock pixel outside the pluton's shape that lies within kAureoleRadius of a pixel of it (the
// distance measured between pixel centres, squared distances compared in integers) takes the
// pixel of `corneenne` tiled from the picture's top-left corner. The shape is where the mask
// `granit0` is white, over the rows and columns the pluton was drawn on. Background stays.
void Aureole(Bitmap& picture, int SommetGranite, const Bitmap& granit, const Bitmap& granit0,
             int decalage, const Bitmap& corneenne);
// The same, reading the mask `lanes` pixels at once, 4, 8 or 16 up to PixelLanesHere(); the
// result does not depend on it.
void Aureole(Bitmap& picture, int SommetGranite, const Bitmap& granit, const Bitmap& granit0,
             int decalage, const Bitmap& corneenne, int lanes);

}  // namespace terravel
