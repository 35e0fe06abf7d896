// SPDX-License-Identifier: GPL-3.0-or-later
// The line-list reader against a plain byte-by-byte reading of the list rules, whole and fed in
// parts of every size; whatever lines it gives, the writer writes them back unchanged unless
// what it writes reads as UTF-8 or starts with a UTF-16 mark.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/line_list.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kSub = 0x1A;

// Whether `text` is UTF-8 by the code points its sequences decode to: no overlong form, no
// surrogate, nothing beyond U+10FFFF, no sequence cut.
bool ValidUtf8(std::span<const std::uint8_t> text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::uint8_t lead = text[i];
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? lead : std::uint32_t{lead} & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if ((text[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (text[i + k] & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// The text up to its end (0x1A or the last byte).
std::span<const std::uint8_t> Text(std::span<const std::uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), kSub);
  return bytes.first(static_cast<std::size_t>(end - bytes.begin()));
}

// Whether `bytes` start with the UTF-8 byte-order mark.
bool Marked(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

bool TakenAsUtf8(std::span<const std::uint8_t> bytes) {
  const std::span<const std::uint8_t> text = Text(bytes);
  const bool above_127 = std::any_of(text.begin(), text.end(), [](auto b) { return b > 127; });
  return Marked(text) || (above_127 && ValidUtf8(text));
}

// Whether `bytes` start with a UTF-16 byte-order mark: 1 little-endian, 2 big-endian, else 0.
int Utf16Order(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[0] == 0xFF && bytes[1] == 0xFE) return 1;
  return bytes[0] == 0xFE && bytes[1] == 0xFF ? 2 : 0;
}

// The whole UTF-16 text after its mark, in code page 1252: a character the code page lacks, a
// pair of surrogates, a lone one and an odd last byte each become '?'.
std::vector<std::uint8_t> FromUtf16(std::span<const std::uint8_t> bytes, bool little_endian) {
  std::vector<std::uint16_t> units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    units.push_back(little_endian ? static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8)
                                  : static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]));
  }
  std::vector<std::uint8_t> text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ++i;
    const bool surrogate = units[i] >= 0xD800 && units[i] <= 0xDFFF;
    text.push_back(surrogate ? '?'
                             : static_cast<std::uint8_t>(terravel::CodePointToCp1252(units[i])));
  }
  if (bytes.size() % 2 != 0) text.push_back('?');
  return text;
}

// The rules one byte at a time, with none of the reader's shortcuts; nothing when the list
// holds more lines than the capacity.
std::optional<Lines> Plain(std::span<const std::uint8_t> bytes) {
  const int order = Utf16Order(bytes);
  const std::vector<std::uint8_t> converted =
      order != 0 ? FromUtf16(bytes, order == 1) : std::vector<std::uint8_t>{};
  const bool utf8 = order == 0 && TakenAsUtf8(bytes);
  const std::span<const std::uint8_t> text =
      order != 0 ? std::span<const std::uint8_t>(converted) : bytes.subspan(Marked(bytes) ? 3 : 0);
  Lines lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string line;
    while (i < text.size() && text[i] != kCr && text[i] != kLf && text[i] != kSub) {
      line.push_back(static_cast<char>(text[i]));
      ++i;
    }
    if (utf8) line = terravel::Utf8ToCp1252(line);
    if (line.size() > terravel::kLineListWidth) line.resize(terravel::kLineListWidth);
    const bool last = i == text.size() || text[i] == kSub;
    if (last && line.empty()) break;
    if (lines.size() == terravel::kLineListCapacity) return std::nullopt;
    lines.push_back(line);
    if (last) break;
    if (text[i] == kCr && i + 1 < text.size() && text[i + 1] == kLf) ++i;
    ++i;
  }
  return lines;
}

// The same text handed over in parts whose sizes follow from the text itself, so that every
// terminator falls on a part's edge in some input; nothing is handed once the text has ended.
std::optional<Lines> InParts(std::span<const std::uint8_t> text) {
  terravel::LineListReader reader;
  std::uint32_t state = static_cast<std::uint32_t>(text.size()) * 2654435761u + 1;
  try {
    std::size_t at = 0;
    while (at < text.size()) {
      state = state * 1103515245u + 12345u;
      const std::size_t part = std::min<std::size_t>(1 + (state >> 16) % 300, text.size() - at);
      if (!reader.Read(text.subspan(at, part))) break;
      at += part;
    }
    return reader.Finish();
  } catch (const terravel::Error&) {
    return std::nullopt;
  }
}

std::optional<Lines> Whole(std::span<const std::uint8_t> text) {
  try {
    return terravel::ReadLineList(text);
  } catch (const terravel::Error&) {
    return std::nullopt;
  }
}

bool WellFormed(const std::string& line) {
  return line.size() <= terravel::kLineListWidth &&
         line.find_first_of("\r\n\x1A") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size);
  const std::optional<Lines> lines = Whole(text);
  if (lines != Plain(text) || lines != InParts(text)) std::abort();
  if (!lines) return 0;
  if (!std::all_of(lines->begin(), lines->end(), WellFormed)) std::abort();
  const std::vector<std::uint8_t> written = terravel::EncodeLineList(*lines);
  const bool rereads = !TakenAsUtf8(written) && Utf16Order(written) == 0;
  if (rereads && terravel::ReadLineList(written) != *lines) std::abort();
  return 0;
}
