// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/bitmap.h"

namespace terravel {

// A PNG file of the picture, 8-bit RGB, by libpng: what browsers, desktop icon themes and the
// class report read. Throws Error, in French, for an empty picture, which PNG cannot hold.
std::vector<std::uint8_t> EncodePng(const Bitmap& picture);

// Writes the PNG file through a temporary file renamed over `path` once complete.
void WritePngFile(const std::filesystem::path& path, const Bitmap& picture);

}  // namespace terravel
