// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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
// character of its line.
//
// The text is code page 1252, as the writer writes it, unless it is a list typed in an editor
// that saves UTF-8: a text that starts with a UTF-8 byte-order mark, or that is valid UTF-8 and
// holds at least one byte above 127, is read as UTF-8 and its lines converted to code page 1252
// (characters the code page lacks become '?'), the mark dropped. A list the writer wrote holds
// the labels, whose only letter above 127 is "é" (0xE9), each time followed by an ASCII byte:
// in UTF-8 0xE9 starts a sequence of three bytes that must be above 127, so such a list is never
// taken for UTF-8.
//
// A text that starts with a UTF-16 byte-order mark, little-endian (FF FE) or big-endian (FE FF),
// as Windows Notepad saves « Unicode », is read as UTF-16: its characters are those of the
// lines, converted to code page 1252 as UTF-8's are ('?' for a character the code page lacks, a
// lone surrogate or a last odd byte), U+000D, U+000A and U+001A ending lines and the text as
// their bytes do. A list the writer wrote starts with "S" and never with either mark.
class LineListReader {
 public:
  // Takes the next part of the text; false once the text has ended, when nothing more need be
  // read. Throws Error when a line would go beyond kLineListCapacity, or when the text goes on
  // beyond kLineListMaxBytes, from a file or a stream alike.
  bool Read(std::span<const std::uint8_t> part);
  // The lines, code page 1252, with the last one when it has no terminator. A terminator at the
  // very end adds no empty line.
  std::vector<std::string> Finish();

 private:
  // Hands the bytes on to ReadText once the first two have told how the text is encoded, UTF-16
  // converted to code page 1252.
  bool Decode(std::span<const std::uint8_t> bytes);
  bool ReadUtf16(std::span<const std::uint8_t> bytes);
  void AppendUnit(std::uint16_t unit);
  bool Utf16() const { return encoding_ == Encoding::kUtf16Le || encoding_ == Encoding::kUtf16Be; }
  bool ReadText(std::span<const std::uint8_t> bytes);
  void EndLine();
  // Follows the text's bytes, in order, to tell whether it is valid UTF-8.
  void Check(std::span<const std::uint8_t> bytes);
  // Whether the text starts with the UTF-8 byte-order mark.
  bool Marked() const;
  // Whether the lines are UTF-8, to be converted once the text has ended.
  bool Utf8() const;
  // The bytes a line keeps while reading: 255 characters of UTF-8 take up to four times as many.
  std::size_t Room() const;

  std::size_t left_ = kLineListMaxBytes;
  std::vector<std::string> lines_;
  std::string line_;
  bool after_cr_ = false;
  bool ended_ = false;

  enum class Encoding : std::uint8_t { kUnknown, kBytes, kUtf16Le, kUtf16Be };
  Encoding encoding_ = Encoding::kUnknown;
  // The first byte while the second may still make a UTF-16 mark; of UTF-16, the first byte of
  // a unit that the next part completes, and a high surrogate that waits for its low one.
  std::optional<std::uint8_t> held_byte_;
  std::optional<std::uint16_t> high_surrogate_;
  std::string converted_;  // a part of UTF-16 text, in code page 1252

  std::uint64_t seen_ = 0;  // bytes of the text so far
  std::size_t mark_ = 0;    // how many of the first bytes are those of the byte-order mark
  bool mark_dropped_ = false;
  bool above_127_ = false;
  bool valid_utf8_ = true;
  // The continuation bytes the current UTF-8 sequence still needs, and the range the next one
  // must fall in (narrower after some lead bytes, which rules out overlong forms and surrogates).
  int continuation_ = 0;
  std::uint8_t low_ = 0x80;
  std::uint8_t high_ = 0xBF;
};

// The lines of a whole text; throws Error beyond kLineListCapacity lines or kLineListMaxBytes.
std::vector<std::string> ReadLineList(std::span<const std::uint8_t> bytes);
// The lines of a file, read chunk by chunk; throws Error, in French, when the file cannot be
// opened or read, is not a regular file, holds more than kLineListCapacity lines, when its text
// goes on beyond kLineListMaxBytes, or when the memory left cannot hold its lines.
std::vector<std::string> ReadLineListFile(const std::filesystem::path& path);

// Each line as it is, followed by CR LF; nothing else.
std::vector<std::uint8_t> EncodeLineList(const std::vector<std::string>& lines);
// Replaces the file by the encoded lines, by the replacing writer (platform/file_io.h), synced to
// the disk: a failed write leaves the previous file whole. Throws Error, in French.
void WriteLineListFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace terravel
