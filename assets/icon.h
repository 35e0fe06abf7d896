// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "platform/bitmap.h"

namespace terravel {

constexpr int kIconSize = 32;
constexpr int kIconColours = 16;
// The sizes of the desktop's icon theme.
constexpr std::array<int, 7> kThemeIconSizes = {16, 24, 32, 48, 64, 128, 256};

// The program's icon, `size` x `size` pixels drawn in at most kIconColours colours: water over a
// folded sequence planed by erosion, a normal fault and a granite dome. The same design at every
// size, drawn for it: lines are a whole number of pixels thick, and below 32 pixels the details
// that would only blur (the ripples, the granite's crosses) are left out.
Bitmap MakeIcon(int size);

// The same design as a scalable SVG picture, at the proportions of a 256-pixel icon.
std::string MakeIconSvg();

}  // namespace terravel
