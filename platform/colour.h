// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace terravel {

// A colour in the form $00BBGGRR.
using Colour = std::uint32_t;

constexpr Colour kBackground = 0x00FF0000;     // pure blue: the water above the rocks
constexpr Colour kInvalidColour = 0xFFFFFFFF;  // what a read outside a bitmap gives
constexpr Colour kBlack = 0x00000000;
constexpr Colour kWhite = 0x00FFFFFF;

constexpr Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Colour{r} | (Colour{g} << 8) | (Colour{b} << 16);
}
constexpr std::uint8_t Red(Colour c) {
  return static_cast<std::uint8_t>(c);
}
constexpr std::uint8_t Green(Colour c) {
  return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t Blue(Colour c) {
  return static_cast<std::uint8_t>(c >> 16);
}

}  // namespace terravel
