// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/bitmap.h"
#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// Where a dyke crosses the section: about a quarter, a half or three quarters of its width.
enum class FilonPlace { kGauche, kCentre, kDroite };

// The two widths of a dyke, in columns.
constexpr int kFilonEtroit = 8;
constexpr int kFilonLarge = 16;

// The history's label of a dyke: "Filon", " large" for the wide one, then " centré" or
// " à gauche", nothing on the right; code page 1252.
std::string FilonLabel(FilonPlace place, bool large);

// The first column of the band a dyke of `width` columns covers on row y of a picture w x h.
// The band climbs one column to the right every eight rows, and its middle row sits on the
// place's column.
int FilonLeft(int w, int h, FilonPlace place, int width, int y);

// Whether the band holds at least one rock pixel, and the texture `filon` a pixel to lay.
bool FilonPossible(const Bitmap& picture, const Bitmap& filon, FilonPlace place, int width);

// The dyke: every rock pixel of the band takes the pixel of `filon` tiled from the picture's
// top-left corner; background, the water, stays as it is.
void Filon(Bitmap& picture, const Bitmap& filon, FilonPlace place, int width);

// Whether Filon with the same arguments changes `picture`: exactly when a rock pixel of the band
// is not the texture's pixel already.
bool FilonChanges(const Bitmap& picture, const Bitmap& filon, FilonPlace place, int width);

// The "Filon" command.
void FilonClick(Section& section, Outside& outside);

}  // namespace terravel
