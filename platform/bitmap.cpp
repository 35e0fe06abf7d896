// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bitmap.h"

namespace terravel {

// Builds a filled bitmap, negative sides clamped to 0; pixels_ must stay declared after the two
// sides that size it.
Bitmap::Bitmap(int width, int height, Colour fill)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

}  // namespace terravel
