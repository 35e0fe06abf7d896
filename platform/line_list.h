#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace terravel {

// The lines a list holds at most; one more makes the read fail.
constexpr std::size_t kLineListCapacity = 32767;
// The characters a line keeps; the rest of a longer line is skipped.
constexpr std::size_t kLineListWidth = 255;
// The bytes a list file may hold before the end of its text: as many lines as the list holds,
// each of 4095 characters and a terminator, far beyond what the writer writes. Every byte costs
// reading time, skipped ones too: beyond this the file is refused, so that no file (a sparse
// one of a terabyte, say) can hold up a load for minutes.
constexpr std::size_t kLineListMaxBytes = kLineListCapacity * 4096;

// Reads a text into lines, one part after the other, so that a file of any length reads in
// bounded memory. CR LF, LF alone and CR alone end a line; 0x1A ends the text, the characters of
// its line before it still forming a last line; every other byte, NUL and TAB included, is a
// character of its line, kept as it is.
class LineListReader {
 public:
  // Takes the next part of the text; false once the text has ended, when nothing more need be
  // read. Throws Error when a line would go beyond kLineListCapacity.
  bool Read(std::span<const std::uint8_t> bytes);
  // The lines, with the last one when it has no terminator. A terminator at the very end adds no
  // empty line.
  std::vector<std::string> Finish();

 private:
  void EndLine();

  std::vector<std::string> lines_;
  std::string line_;
  bool after_cr_ = false;
  bool ended_ = false;
};

// The lines of a whole text; throws Error beyond kLineListCapacity lines.
std::vector<std::string> ReadLineList(std::span<const std::uint8_t> bytes);
// The lines of a file, read chunk by chunk; throws Error, in French, when the file cannot be
// opened or read, is not a regular file, holds more than kLineListCapacity lines, when its text
// goes on beyond kLineListMaxBytes, or when the memory left cannot hold its lines.
std::vector<std::string> ReadLineListFile(const std::filesystem::path& path);

// Each line as it is, followed by CR LF; nothing else.
std::vector<std::uint8_t> EncodeLineList(const std::vector<std::string>& lines);
// Replaces the file by the encoded lines only once they are all written, so that a failed write
// leaves the previous file whole. Throws Error, in French.
void WriteLineListFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace terravel
