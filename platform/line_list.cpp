// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_list.h"

#include <algorithm>
#include <utility>

#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/translation.h"

namespace terravel {
namespace {

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kSub = 0x1A;

constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
// UTF-16 is converted in slices of this many bytes, so that a whole text handed at once takes no
// second copy of its size.
constexpr std::size_t kUtf16Slice = 1 << 16;
// The bytes one character takes at most in UTF-8.
constexpr std::size_t kUtf8Width = 4;

bool EndsLineOrText(std::uint8_t byte) {
  return byte <= kSub && (byte == kLf || byte == kCr || byte == kSub);
}

}  // namespace

bool LineListReader::Read(std::span<const std::uint8_t> part) {
  // The reader sees no byte past the limit: a text that ends before it still reads.
  const std::size_t taken = std::min(part.size(), left_);
  left_ -= taken;
  if (!Decode(part.first(taken))) return false;
  if (taken < part.size()) {
    throw Error(Filled(Tr("La liste dépasse %1 octets."), {std::to_string(kLineListMaxBytes)}));
  }
  return true;
}

bool LineListReader::Decode(std::span<const std::uint8_t> bytes) {
  // The first two bytes may come in two parts.
  while (encoding_ == Encoding::kUnknown && !bytes.empty()) {
    if (!held_byte_) {
      if (bytes[0] != 0xFF && bytes[0] != 0xFE) {
        encoding_ = Encoding::kBytes;
        break;
      }
      held_byte_ = bytes[0];
      bytes = bytes.subspan(1);
      continue;
    }
    const std::uint8_t first[] = {*held_byte_};
    held_byte_.reset();
    if (first[0] == 0xFF && bytes[0] == 0xFE) {
      encoding_ = Encoding::kUtf16Le;
      bytes = bytes.subspan(1);
    } else if (first[0] == 0xFE && bytes[0] == 0xFF) {
      encoding_ = Encoding::kUtf16Be;
      bytes = bytes.subspan(1);
    } else {
      encoding_ = Encoding::kBytes;
      if (!ReadText(first)) return false;
    }
  }
  switch (encoding_) {
    case Encoding::kUnknown:
      return true;
    case Encoding::kBytes:
      return ReadText(bytes);
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      break;
  }
  while (bytes.size() > kUtf16Slice) {
    if (!ReadUtf16(bytes.first(kUtf16Slice))) return false;
    bytes = bytes.subspan(kUtf16Slice);
  }
  return ReadUtf16(bytes);
}

bool LineListReader::ReadUtf16(std::span<const std::uint8_t> bytes) {
  const auto unit = [this](std::uint8_t first, std::uint8_t second) {
    return encoding_ == Encoding::kUtf16Le ? static_cast<std::uint16_t>(first | second << 8)
                                           : static_cast<std::uint16_t>(first << 8 | second);
  };
  converted_.clear();
  std::size_t i = 0;
  if (held_byte_ && !bytes.empty()) {
    AppendUnit(unit(*held_byte_, bytes[0]));
    held_byte_.reset();
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2) AppendUnit(unit(bytes[i], bytes[i + 1]));
  if (i < bytes.size()) held_byte_ = bytes[i];
  return ReadText({reinterpret_cast<const std::uint8_t*>(converted_.data()), converted_.size()});
}

void LineListReader::AppendUnit(std::uint16_t unit) {
  const bool high = unit >= 0xD800 && unit <= 0xDBFF;
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (high_surrogate_) {
    // A pair stands for a character beyond U+FFFF, which the code page lacks.
    high_surrogate_.reset();
    converted_.push_back('?');
    if (low) return;
  }
  if (high) {
    high_surrogate_ = unit;
  } else {
    converted_.push_back(low ? '?' : CodePointToCp1252(unit));
  }
}

bool LineListReader::ReadText(std::span<const std::uint8_t> bytes) {
  auto next = bytes.begin();
  while (!ended_ && next != bytes.end()) {
    if (after_cr_) {
      after_cr_ = false;
      if (*next == kLf) {
        Check({next, 1});
        ++next;
        continue;
      }
    }
    const auto stop = std::find_if(next, bytes.end(), EndsLineOrText);
    Check({next, stop});
    const std::size_t room = Room() > line_.size() ? Room() - line_.size() : 0;
    line_.append(next, next + static_cast<std::ptrdiff_t>(
                                  std::min(room, static_cast<std::size_t>(stop - next))));
    // The mark, the first bytes of the text, is no character of the first line.
    if (Marked() && !mark_dropped_) {
      line_.erase(0, mark_);
      mark_dropped_ = true;
    }
    next = stop;
    if (next == bytes.end()) break;
    Check({next, 1});
    switch (*next++) {
      case kCr:
        EndLine();
        after_cr_ = true;
        break;
      case kLf:
        EndLine();
        break;
      default:  // kSub; at the very start of a line it adds none
        if (!line_.empty()) EndLine();
        ended_ = true;
        break;
    }
  }
  return !ended_;
}

std::vector<std::string> LineListReader::Finish() {
  if (encoding_ == Encoding::kUnknown && held_byte_) {
    // A text of one byte.
    encoding_ = Encoding::kBytes;
    const std::uint8_t only[] = {*held_byte_};
    ReadText(only);
  } else if (Utf16() && !ended_) {
    // What is left is no character: a high surrogate without its pair, an odd last byte.
    const std::uint8_t unread[] = {'?', '?'};
    ReadText(std::span(unread).first((high_surrogate_ ? 1u : 0u) + (held_byte_ ? 1u : 0u)));
    held_byte_.reset();
    high_surrogate_.reset();
  }
  if (!line_.empty()) EndLine();
  const bool utf8 = Utf8();
  for (std::string& line : lines_) {
    if (utf8) line = Utf8ToCp1252(line);
    if (line.size() > kLineListWidth) line.resize(kLineListWidth);
  }
  return std::move(lines_);
}

void LineListReader::Check(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) {
    if (seen_ < std::size(kByteOrderMark) && mark_ == seen_ && byte == kByteOrderMark[seen_]) {
      ++mark_;
    }
    ++seen_;
    if (byte < 0x80 && continuation_ == 0) continue;
    above_127_ = above_127_ || byte >= 0x80;
    if (!valid_utf8_) continue;
    if (continuation_ > 0) {
      valid_utf8_ = byte >= low_ && byte <= high_;
      --continuation_;
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    // A lead byte: how many continuation bytes follow, and the range of the first of them.
    if (byte >= 0xC2 && byte <= 0xDF) {
      continuation_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      continuation_ = 2;
      if (byte == 0xE0) low_ = 0xA0;
      if (byte == 0xED) high_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      continuation_ = 3;
      if (byte == 0xF0) low_ = 0x90;
      if (byte == 0xF4) high_ = 0x8F;
    } else {
      valid_utf8_ = false;
    }
  }
}

bool LineListReader::Marked() const {
  return encoding_ == Encoding::kBytes && mark_ == std::size(kByteOrderMark);
}

bool LineListReader::Utf8() const {
  return encoding_ == Encoding::kBytes &&
         (Marked() || (valid_utf8_ && continuation_ == 0 && above_127_));
}

std::size_t LineListReader::Room() const {
  // Once the text cannot be UTF-8, a line keeps its first 255 bytes, as it finally will. The
  // mark sits in the first line until that line's first part is in.
  if (Utf16() || (!Marked() && !valid_utf8_)) return kLineListWidth;
  return kUtf8Width * kLineListWidth + std::size(kByteOrderMark);
}

void LineListReader::EndLine() {
  if (lines_.size() == kLineListCapacity) {
    throw Error(Filled(Tr("La liste dépasse %1 lignes."), {std::to_string(kLineListCapacity)}));
  }
  lines_.push_back(std::move(line_));
  line_.clear();
}

std::vector<std::string> ReadLineList(std::span<const std::uint8_t> bytes) {
  LineListReader reader;
  reader.Read(bytes);
  return reader.Finish();
}

std::vector<std::string> ReadLineListFile(const std::filesystem::path& path) {
  return ReadWithinMemory([&] {
    LineListReader reader;
    ReadFileChunks(path, [&](std::span<const std::uint8_t> chunk) { return reader.Read(chunk); });
    return reader.Finish();
  });
}

std::vector<std::uint8_t> EncodeLineList(const std::vector<std::string>& lines) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back(kCr);
    bytes.push_back(kLf);
  }
  return bytes;
}

void WriteLineListFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  WriteFileReplacing(path, EncodeLineList(lines));
}

}  // namespace terravel
