// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The figures and cells of the benchmarks' printed tables.
namespace terravel::bench {

// The middle one of `values` once sorted; 0 when there is none.
inline double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

inline std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// `text` left-aligned over `columns` characters; the labels hold accented letters, so the
// characters are counted, not the bytes.
inline std::string Cell(const std::string& text, std::size_t columns) {
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  std::string cell = text;
  if (characters < columns) cell.append(columns - characters, ' ');
  return cell + "  ";
}

}  // namespace terravel::bench
