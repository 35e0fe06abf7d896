// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/bitmap.h"

namespace terravel {

// The base layer fills the picture frame: its width sets the width of the section.
constexpr int kSectionWidth = 401;
constexpr int kCouche3Height = 369;  // as high as the section, whatever its relief
constexpr int kCouche1Height = 80;
constexpr int kCouche2Height = 40;
constexpr int kGranitWidth = 200;
constexpr int kGranitHeight = 160;
// The tiles of the dyke and the aureole.
constexpr int kTileSize = 48;

// Couche1.bmp: the base sequence of strata the section starts from.
Bitmap MakeCouche1();
// Couche2.bmp: one sediment layer laid on a flat surface; its last row covers the old surface.
Bitmap MakeCouche2();
// Couche3.bmp: horizontal beds that fill a relief, row 0 on the new top line.
Bitmap MakeCouche3();

// Whether (x, y) of the granite pictures lies inside the pluton: a dome standing on the bottom
// row.
bool InsidePluton(int x, int y);
// Granit.bmp: granite inside the pluton, pure white outside it.
Bitmap MakeGranit();
// Granit0.bmp: the mask, white (all bits set) inside the pluton and black outside.
Bitmap MakeGranit0();

// Filon.bmp: a dark dolerite, fine grained with pale feldspar laths, tiled along the dyke.
Bitmap MakeFilon();
// Corneenne.bmp: the hornfels of the contact aureole, a dark spotted rock, tiled around the pluton.
Bitmap MakeCorneenne();

}  // namespace terravel
