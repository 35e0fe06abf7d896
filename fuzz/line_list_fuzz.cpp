// The line-list reader against a plain byte-by-byte reading of the list rules, whole and fed in
// parts of every size; whatever lines it gives, the writer writes them back unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/line_list.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kSub = 0x1A;

// The rules one byte at a time, with none of the reader's shortcuts; nothing when the list
// holds more lines than the capacity.
std::optional<Lines> Plain(std::span<const std::uint8_t> text) {
  Lines lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string line;
    while (i < text.size() && text[i] != kCr && text[i] != kLf && text[i] != kSub) {
      if (line.size() < terravel::kLineListWidth) line.push_back(static_cast<char>(text[i]));
      ++i;
    }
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
  if (terravel::ReadLineList(terravel::EncodeLineList(*lines)) != *lines) std::abort();
  return 0;
}
