#include "platform/line_list.h"

#include <algorithm>
#include <utility>

#include "platform/error.h"
#include "platform/file_io.h"

namespace terravel {
namespace {

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kSub = 0x1A;

bool EndsLineOrText(std::uint8_t byte) {
  return byte <= kSub && (byte == kLf || byte == kCr || byte == kSub);
}

}  // namespace

bool LineListReader::Read(std::span<const std::uint8_t> bytes) {
  auto next = bytes.begin();
  while (!ended_ && next != bytes.end()) {
    if (after_cr_) {
      after_cr_ = false;
      if (*next == kLf) {
        ++next;
        continue;
      }
    }
    const auto stop = std::find_if(next, bytes.end(), EndsLineOrText);
    const std::size_t room = kLineListWidth - line_.size();
    line_.append(next, next + static_cast<std::ptrdiff_t>(
                                  std::min(room, static_cast<std::size_t>(stop - next))));
    next = stop;
    if (next == bytes.end()) break;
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
  if (!line_.empty()) EndLine();
  return std::move(lines_);
}

void LineListReader::EndLine() {
  if (lines_.size() == kLineListCapacity) {
    throw Error("La liste dépasse " + std::to_string(kLineListCapacity) + " lignes.");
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
    std::size_t left = kLineListMaxBytes;
    ReadFileChunks(path, [&](std::span<const std::uint8_t> chunk) {
      // The reader sees no byte past the limit: a text that ends before it still reads.
      const std::size_t taken = std::min(chunk.size(), left);
      left -= taken;
      if (!reader.Read(chunk.first(taken))) return false;
      if (taken < chunk.size()) {
        throw Error("La liste dépasse " + std::to_string(kLineListMaxBytes) + " octets.");
      }
      return true;
    });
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
