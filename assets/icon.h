#pragma once

#include "platform/bitmap.h"

namespace terravel {

constexpr int kIconSize = 32;
constexpr int kLargeIconSize = 128;
constexpr int kIconColours = 16;

// The program's icon, `size` x `size` pixels drawn in at most kIconColours colours: water over a
// folded sequence planed by erosion, a normal fault and a granite dome. The same design at every
// size.
Bitmap MakeIcon(int size);

}  // namespace terravel
