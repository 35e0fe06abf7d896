// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace terravel {

// A PNG file of the picture, 8-bit RGB, its rows unfiltered and compressed by ZlibStream: what
// browsers, desktop icon themes and the class report read. Throws Error, in French, for an empty
// picture, which PNG cannot hold.
std::vector<std::uint8_t> EncodePng(const Bitmap& picture);

}  // namespace terravel
