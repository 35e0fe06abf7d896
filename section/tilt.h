// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>

#include "platform/canvas.h"
#include "platform/simd.h"
#include "section/outside.h"
#include "section/section.h"

// The tilt: the section turned by a small angle about its lower centre, right side down. For
// angles this small each column moves up or down as a whole (a shear), so that vertical lines
// stay vertical and a layer's one-pixel line stays unbroken: neighbouring columns move by at
// most one row more or less than each other.
namespace terravel {

// How many rows column x of a picture `w` columns wide moves down (up when negative) for the
// amplitude `amplitude` (15, 30 or 45 rows over 200 columns): (x - w div 2) * amplitude / 200,
// rounded to the nearest, halves upward.
int TiltShift(int x, int w, int amplitude);

// Whether the columns that rise keep their rock below row kHighestSurface - 1.
bool BasculementPossible(const Bitmap& picture, int amplitude);
// The same from the TopRockRows of a picture `h` rows high, for those who test several events
// on one picture.
bool BasculementPossible(std::span<const int> top_rock_rows, int h, int amplitude);

// Whether Basculement at `amplitude` changes a picture `h` rows high whose TopRockRows is
// `top_rock_rows`, told without tilting it: true when a column that moves has its top rock row
// at least as many rows down as it moves, so that its top rock pixel takes the water above it or
// goes where the water was; nothing otherwise, when only the tilt tells.
std::optional<bool> BasculementChanges(std::span<const int> top_rock_rows, int h, int amplitude);

// Tilts the picture: each column moves by its shift; what leaves the picture is lost and the
// rows it leaves become background.
void Basculement(Canvas& observe, int amplitude);

// The tilt moving `lanes` columns at once, 4, 8 or 16 up to PixelLanesHere(), its groups walking
// their rows in the way `rows`; the result does not depend on either.
void Basculement(Canvas& observe, int amplitude, int lanes, GroupRows rows);

// The "Basculement" command.
void BasculementClick(Section& section, Outside& outside);

}  // namespace terravel
