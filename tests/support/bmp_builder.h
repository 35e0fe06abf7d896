// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace terravel::testing {

// Appends `v` little-endian on `size` bytes.
inline void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Builds a BMP file from its parts, so that each case states only what it is about.
struct BmpBuilder {
  int header = 40;
  std::int32_t width = 2;
  std::int32_t height = 2;
  int bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  std::vector<std::uint8_t> extra;  // bit-field masks and colour table, as stored
  std::vector<std::uint8_t> pixels;

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> b{'B', 'M'};
    const std::uint32_t offset =
        14 + static_cast<std::uint32_t>(header) + static_cast<std::uint32_t>(extra.size());
    Put(b, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    Put(b, 0, 4);
    Put(b, offset, 4);
    Put(b, static_cast<std::uint32_t>(header), 4);
    if (header == 12) {
      Put(b, static_cast<std::uint32_t>(width), 2);
      Put(b, static_cast<std::uint32_t>(height), 2);
      Put(b, 1, 2);
      Put(b, static_cast<std::uint32_t>(bits), 2);
    } else {
      Put(b, static_cast<std::uint32_t>(width), 4);
      Put(b, static_cast<std::uint32_t>(height), 4);
      Put(b, 1, 2);
      Put(b, static_cast<std::uint32_t>(bits), 2);
      Put(b, static_cast<std::uint32_t>(compression), 4);
      Put(b, static_cast<std::uint32_t>(pixels.size()), 4);
      Put(b, 0, 4);
      Put(b, 0, 4);
      Put(b, colours_used, 4);
      Put(b, 0, 4);
      for (int i = 40; i < header; ++i) b.push_back(0);
    }
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

}  // namespace terravel::testing
