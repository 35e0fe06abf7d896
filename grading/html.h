// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/bitmap.h"

// What the self-contained HTML pages (the class report, the worksheet) are made of.
namespace terravel {

// Text in HTML, element content or attribute value alike.
std::string HtmlEscaped(std::string_view text);

// The bytes in base64, for a data address.
std::string Base64(std::span<const std::uint8_t> bytes);

// "data:image/png;base64,...": the picture inline, so that the page needs no other file.
std::string PngDataUri(const Bitmap& picture);

}  // namespace terravel
