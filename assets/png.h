#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace terravel {

// A PNG file of the picture, 8-bit RGB, with stored (uncompressed) deflate blocks: what desktop
// icon themes read, with no image library.
std::vector<std::uint8_t> EncodePng(const Bitmap& picture);

}  // namespace terravel
