// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/feedback.h"

#include <cstdint>

#include "files/event_list.h"
#include "platform/cp1252.h"
#include "platform/translation.h"

namespace terravel {

// Finds the lines of a list that name no event and words a message for each: IgnoredLines collects
// them and DescribeIgnoredLine passes the raw line through ShownLine, so that unprintable bytes
// reach the reader as escapes.
std::string ShownLine(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char ch : line) {
    // Where char is signed, an accented letter would compare as negative, pass for a control
    // character and give a negative index into kHex.
    const auto byte = static_cast<std::uint8_t>(ch);
    // The five bytes code page 1252 leaves undefined read as C1 controls.
    const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                         byte == 0x8F || byte == 0x90 || byte == 0x9D;
    if (control) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else if (ch == '\\' || ch == '"') {
      shown += '\\';
      shown += ch;
    } else {
      shown += Cp1252ToUtf8(std::string_view(&ch, 1));
    }
  }
  return shown;
}

std::vector<IgnoredLine> IgnoredLines(std::span<const std::string> lines) {
  std::vector<IgnoredLine> ignored;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!IsEventLabel(lines[i])) ignored.push_back({i + 1, lines[i]});
  }
  return ignored;
}

std::string DescribeIgnoredLine(const IgnoredLine& ignored) {
  return Filled(Tr("ligne %1 ignorée\u00a0: \"%2\" (ce n'est pas un événement connu)"),
                {std::to_string(ignored.number), ShownLine(ignored.line)});
}

}  // namespace terravel
