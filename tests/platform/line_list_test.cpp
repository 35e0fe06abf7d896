// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/file_io.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"

namespace terravel::line_list_test {
namespace {

using Lines = std::vector<std::string>;
using terravel::testing::TempFolder;

// Checks the reading of line lists from memory, in parts and from files, then their encoding and
// writing. Expected texts are built as strings and shown to the reader as bytes; splitting them at
// different places must change nothing, so the reader has to carry its state from one Read to the
// next until Finish gives the lines. A Read that returns false has met the end of the text. Bytes
// copies nothing: its view is good only while the string lives, which for a temporary is the end
// of the full expression.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Makes a copy that owns its bytes, of the type needed to compare with an encoded list or a file
// read back.
std::vector<std::uint8_t> ByteVector(const std::string& text) {
  const auto bytes = Bytes(text);
  return {bytes.begin(), bytes.end()};
}

// Binary mode keeps CR, LF and 0x1A as given. The stream is a temporary, closed at the end of the
// statement, so the file is complete on return.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The literal is in two pieces because "d" is a hexadecimal digit: written together, it would be
// taken into the \xE9 escape.
const std::string kSedim =
    "S\xE9"
    "dimentation";
const std::string kExample = kSedim + "\r\nCompression forte\r\nErosion\r\n";

// A text and the lines it must give. A text holding a NUL needs an explicit length when it is
// built, or the string would stop there.
struct ReadCase {
  const char* name;
  std::string text;
  Lines lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes.
void PrintTo(const ReadCase& read_case, std::ostream* os) {
  *os << read_case.name;
}

class ReadLineListTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLineListTest, GivesTheLinesOfTheText) {
  EXPECT_EQ(ReadLineList(Bytes(GetParam().text)), GetParam().lines);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. CR LF counts as one terminator but LF CR as two: "a\n\rb" gives "a", "" and "b".
// 0x1A, written \032, ends the text and adds no line when nothing precedes it on its own line.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadLineListTest,
    ::testing::Values(
        ReadCase{"CrLf", kExample, {kSedim, "Compression forte", "Erosion"}},
        ReadCase{"LfAlone",
                 kSedim + "\nCompression forte\nErosion\n",
                 {kSedim, "Compression forte", "Erosion"}},
        ReadCase{"CrAlone",
                 kSedim + "\rCompression forte\rErosion\r",
                 {kSedim, "Compression forte", "Erosion"}},
        ReadCase{"MixedEndings", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        ReadCase{"LastLineWithoutTerminator", "a\r\nb", {"a", "b"}}, ReadCase{"EmptyText", "", {}},
        ReadCase{"OneTerminatorOnly", "\r\n", {""}},
        ReadCase{"EmptyLinesBetweenTerminators", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        ReadCase{"CrThenCrLf", "a\r\r\nb", {"a", "", "b"}},
        ReadCase{"LfThenCr", "a\n\rb", {"a", "", "b"}},
        ReadCase{"SubInTheThirdLine", "a\r\nb\r\ncc\032dd\r\ne\r\n", {"a", "b", "cc"}},
        ReadCase{"SubAtTheStartOfALine", "a\r\n\032b\r\n", {"a"}},
        ReadCase{"SubAfterALoneCr", "a\r\032\nb", {"a"}}, ReadCase{"SubFirst", "\032a", {}},
        ReadCase{"NulTabAndControlsAreCharacters",
                 std::string("a\0b\tc\x01\x1B\x7F", 8) + "\r\n",
                 {std::string("a\0b\tc\x01\x1B\x7F", 8)}},
        ReadCase{"HighBytesUnconverted", "\xE9\xFF\x80\x0A", {"\xE9\xFF\x80"}},
        ReadCase{"LineOf255Kept", std::string(255, 'x') + "\r\ny", {std::string(255, 'x'), "y"}},
        ReadCase{"LineOf256Cut", std::string(256, 'x') + "\r\ny", {std::string(255, 'x'), "y"}},
        ReadCase{"LineOf300Cut",
                 std::string(255, 'x') + std::string(45, 'z') + "\r\ny\r\n",
                 {std::string(255, 'x'), "y"}},
        ReadCase{"CutLineEndedBySub", std::string(300, 'x') + "\032y", {std::string(255, 'x')}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// A file arrives in chunks: wherever a chunk ends, even between the CR and the LF of one
// terminator or inside a line being cut, the lines are those of the whole text.
TEST(LineListReaderTest, SplittingTheTextAnywhereGivesTheSameLines) {
  // Joins the cases where a split could matter: a CR LF pair, LF then CR, a lone CR, a NUL, a line
  // beyond 255 characters and a 0x1A with text after it.
  const std::string text = kSedim + "\r\n\r\nb\n\rc\rd" + std::string("\0\t", 2) + "e\r\n" +
                           std::string(300, 'x') + "\r\nf\032g\r\n";
  const Lines whole = ReadLineList(Bytes(text));
  // The eight lines: the label, "", "b", "", "c", "d\0\te", the 255 kept x's and "f". This guards
  // the loops below against comparing two equally wrong short lists.
  ASSERT_EQ(whole.size(), 8u);
  for (std::size_t split = 0; split <= text.size(); ++split) {
    LineListReader reader;
    // The second part is given only if the reader asks for more. At split 0 the first part is
    // empty, which must not pass for the end of the text.
    if (reader.Read(Bytes(text.substr(0, split)))) reader.Read(Bytes(text.substr(split)));
    EXPECT_EQ(reader.Finish(), whole) << "split at " << split;
  }
  LineListReader byte_by_byte;
  // Here the result of Read is ignored, so the bytes after 0x1A do reach the reader and must add
  // nothing.
  for (char c : text) byte_by_byte.Read(Bytes(std::string(1, c)));
  EXPECT_EQ(byte_by_byte.Finish(), whole);
}

TEST(LineListReaderTest, AsksForNothingMoreOnceTheTextHasEnded) {
  LineListReader reader;
  EXPECT_TRUE(reader.Read(Bytes("a\r\nb")));
  // "c" continues the "b" left open by the first part, giving "bc"; 0x1A then ends the text, so
  // "d" is dropped and so is the next part.
  EXPECT_FALSE(reader.Read(Bytes("c\032d")));
  EXPECT_FALSE(reader.Read(Bytes("e\r\n")));
  EXPECT_EQ(reader.Finish(), (Lines{"a", "bc"}));
}

// One-character lines keep the text small, so that the number of lines is what the capacity tests
// put to the trial.
std::string RepeatedLines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "x\r\n";
  return text;
}

TEST(LineListCapacityTest, HoldsAsManyLinesAsItsCapacity) {
  EXPECT_EQ(ReadLineList(Bytes(RepeatedLines(kLineListCapacity))).size(), kLineListCapacity);
  // Whatever follows the end of the text counts for nothing.
  EXPECT_EQ(ReadLineList(Bytes(RepeatedLines(kLineListCapacity) + "\032y\r\n")).size(),
            kLineListCapacity);
}

TEST(LineListCapacityTest, OneLineMoreFails) {
  // The extra line fails in each of its forms: with a terminator, left open at the end of the
  // text, and ended by 0x1A.
  EXPECT_THROW(ReadLineList(Bytes(RepeatedLines(kLineListCapacity + 1))), Error);
  EXPECT_THROW(ReadLineList(Bytes(RepeatedLines(kLineListCapacity) + "y")), Error);
  EXPECT_THROW(ReadLineList(Bytes(RepeatedLines(kLineListCapacity) + "y\032")), Error);
}

// Repeats a whole string, as "é" takes two bytes in UTF-8 and std::string's count constructor
// repeats a single char.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Without the mark, the encoding depends on the whole text: in "€\r\n\x80" the last byte is
// invalid UTF-8, so the first line, already complete, is three code page 1252 characters and not a
// euro sign. With the mark the text is UTF-8 whatever follows, and each invalid byte gives one
// '?'.
TEST(ReadLineListTest, ReadsAUtf8TextIntoCodePage1252AndAnyOtherAsIs) {
  const std::string kMark = "\xEF\xBB\xBF";
  const ReadCase kCases[] = {
      {"UTF-8", "Sédimentation\nGranite centré\n", {kSedim, "Granite centr\xE9"}},
      {"UTF-8 with its mark", kMark + "Sédimentation\r\n", {kSedim}},
      {"the mark alone", kMark, {}},
      {"the mark then code page 1252: its invalid bytes become '?'",
       kMark + kSedim,
       {"S?dimentation"}},
      {"the euro sign", "€\r\n", {"\x80"}},
      {"the mark then an overlong CR, which splits no line",
       kMark + "a\xC0\x8D"
               "b",
       {"a??b"}},
      {"one invalid byte makes all the text code page 1252", "€\r\n\x80", {"\xE2\x82\xAC", "\x80"}},
      {"a character the code page lacks", "→ Erosion", {"? Erosion"}},
      {"a long line cut at 255 characters, not bytes",
       Repeated("é", 300) + "\nErosion",
       {std::string(kLineListWidth, '\xE9'), "Erosion"}},
      // The labels written in code page 1252: "é" (0xE9) would start a sequence of three bytes,
      // but an ASCII letter or the line's end follows it in every label.
      {"code page 1252 as the writer writes it",
       kExample,
       {kSedim, "Compression forte", "Erosion"}},
      {"ASCII alone", "Erosion\r\n", {"Erosion"}},
      // Not UTF-8: an overlong form, a surrogate, a sequence cut by the line's end or the text's.
      {"overlong", "\xC0\xAF", {"\xC0\xAF"}},
      {"surrogate", "\xED\xA0\x80", {"\xED\xA0\x80"}},
      {"cut by a line's end", "\xC3\r\n\xA9", {"\xC3", "\xA9"}},
      {"cut by the text's end", "Erosion\n\xE2\x82", {"Erosion", "\xE2\x82"}},
      {"cut by 0x1A", "\xC3\x1A\xA9", {"\xC3"}},
      // A code page 1252 text that is valid UTF-8 by accident is read as UTF-8: "Ã©" becomes
      // "é". No list of labels can be such a text (see above), and the replay ignores the line
      // either way.
      {"code page 1252 valid as UTF-8 by accident",
       "Erosion\r\n\xC3\xA9t\xC3\xA9\r\n",
       {"Erosion", "\xE9t\xE9"}},
  };
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadLineList(Bytes(c.text)), c.lines);
    // Byte by byte, the text is read the same: the sequences may straddle the parts.
    LineListReader reader;
    // The work is done in the condition: the loop ends with the text or at the first Read that
    // returns false.
    for (std::size_t i = 0; i < c.text.size() && reader.Read(Bytes(c.text.substr(i, 1))); ++i) {
    }
    EXPECT_EQ(reader.Finish(), c.lines);
  }
}

// The text as Windows Notepad saves « Unicode » (little-endian) or its big-endian form, with
// the mark; `tail` is added after the units as it is.
std::string Utf16(std::u16string_view text, bool little_endian, const std::string& tail = "") {
  // The mark U+FEFF comes first, its bytes in the order of the units: FF FE for little-endian, FE
  // FF for big-endian.
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    // Taking the halves by value makes the result independent of the host's byte order: "é",
    // U+00E9, becomes E9 00 in little-endian and 00 E9 in big-endian.
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes + tail;
}

TEST(ReadLineListTest, ReadsAUtf16TextIntoCodePage1252) {
  const std::u16string_view kNotepad = u"Sédimentation\r\nCompression forte\r\nErosion\r\n";
  const ReadCase kCases[] = {
      {"little-endian", Utf16(kNotepad, true), {kSedim, "Compression forte", "Erosion"}},
      {"big-endian", Utf16(kNotepad, false), {kSedim, "Compression forte", "Erosion"}},
      {"LF and CR alone", Utf16(u"a\nb\rc", true), {"a", "b", "c"}},
      {"the mark alone", Utf16(u"", true), {}},
      {"U+001A ends the text",
       Utf16(u"a\r\nb\x1A"
             u"c\r\n",
             false),
       {"a", "b"}},
      {"a NUL unit is a character",
       Utf16(std::u16string_view(u"a\0b", 3), true),
       {std::string("a\0b", 3)}},
      {"the euro sign and the oe ligature", Utf16(u"€œ", true), {"\x80\x9C"}},
      {"a character the code page lacks", Utf16(u"→ Erosion", true), {"? Erosion"}},
      {"a character beyond U+FFFF, a pair of surrogates", Utf16(u"a\U0001F600b", false), {"a?b"}},
      {"a lone low surrogate",
       Utf16(u"a\xDC00"
             u"b",
             true),
       {"a?b"}},
      {"a lone high surrogate before a line's end", Utf16(u"a\xD800\r\nb", true), {"a?", "b"}},
      {"a lone high surrogate at the end", Utf16(u"a\xD800", true), {"a?"}},
      {"an odd last byte", Utf16(u"a", true, "b"), {"a?"}},
      {"a lone high surrogate and an odd last byte", Utf16(u"a\xDBFF", false, "b"), {"a??"}},
      {"an odd byte after the end of the text", Utf16(u"a\x1A", true, "b"), {"a"}},
      {"a long line cut at 255 characters",
       Utf16(std::u16string(300, u'é') + u"\nb", true),
       {std::string(kLineListWidth, '\xE9'), "b"}},
      // Neither mark: the bytes as they are.
      {"0xFF alone", "\xFF", {"\xFF"}},
      {"0xFE alone", "\xFE", {"\xFE"}},
      {"0xFF then another byte",
       "\xFF\xFF"
       "a\r\n",
       {"\xFF\xFF"
        "a"}},
      {"the marks' bytes further on", "a\xFF\xFE\r\n", {"a\xFF\xFE"}},
  };
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadLineList(Bytes(c.text)), c.lines);
    // Cut anywhere, even inside the mark or a unit, the text reads the same.
    for (std::size_t split = 0; split <= c.text.size(); ++split) {
      // At split 1 the reader has only half the mark and cannot yet tell UTF-16 from a text that
      // merely starts with 0xFF or 0xFE.
      LineListReader reader;
      if (reader.Read(Bytes(c.text.substr(0, split)))) reader.Read(Bytes(c.text.substr(split)));
      EXPECT_EQ(reader.Finish(), c.lines) << "split at " << split;
    }
    // Every unit now straddles two calls, the mark included.
    LineListReader byte_by_byte;
    for (std::size_t i = 0; i < c.text.size() && byte_by_byte.Read(Bytes(c.text.substr(i, 1)));
         ++i) {
    }
    EXPECT_EQ(byte_by_byte.Finish(), c.lines);
  }
}

TEST(EncodeLineListTest, EndsEveryLineWithCrLfAndAddsNothingElse) {
  EXPECT_EQ(EncodeLineList({kSedim, "Compression forte", "Erosion"}), ByteVector(kExample));
  // 13 + 2 bytes for the first label, 17 + 2 for the second and 7 + 2 for the third: one byte a
  // character, plus CR LF.
  EXPECT_EQ(kExample.size(), 43u);
  EXPECT_EQ(EncodeLineList({kSedim}), ByteVector(kSedim + "\r\n"));
  EXPECT_EQ(EncodeLineList({kSedim}).size(), 15u);
  // An empty line is a terminator alone, so empty lines at either end are kept.
  EXPECT_EQ(EncodeLineList({"", "a", ""}), ByteVector("\r\na\r\n\r\n"));
  EXPECT_TRUE(EncodeLineList({}).empty());
}

TEST(EncodeLineListTest, ReadsBackTheSameLines) {
  // These lines survive the round trip because none is longer than 255 characters or holds a CR,
  // an LF or a 0x1A. The high bytes are not valid UTF-8 here, so they are read back as they are.
  const Lines lines = {kSedim, "", std::string("\0\t\x1B\xFF", 4), std::string(255, 'x'), ""};
  EXPECT_EQ(ReadLineList(EncodeLineList(lines)), lines);
}

// GoogleTest builds a new fixture for each test, so each has its own folder and the file names can
// be reused.
class LineListFileTest : public ::testing::Test {
 protected:
  std::filesystem::path Path(const char* name) const { return folder_.Path() / name; }

 private:
  TempFolder folder_;
};

TEST_F(LineListFileTest, ReadsAFileOfManyChunksAsItsWholeText) {
  // Lines of every length up to beyond the cut, with every kind of terminator, over several
  // chunks of reading.
  std::string text;
  // 400 lengths and 3 terminators have no common factor, so every pairing comes up within 1,200
  // lines; the text runs to nearly 3,000.
  const char* const terminators[] = {"\r\n", "\n", "\r"};
  for (std::size_t i = 0; text.size() < 600'000; ++i) {
    text += std::string(i % 400, static_cast<char>('a' + i % 26)) + terminators[i % 3];
  }
  // The last line has no terminator, so it appears only if the end of the file closes it.
  text += "last";
  WriteText(Path("many.lst"), text);
  const Lines lines = ReadLineListFile(Path("many.lst"));
  EXPECT_EQ(lines, ReadLineList(Bytes(text)));
  EXPECT_EQ(lines.back(), "last");
}

TEST_F(LineListFileTest, ReadsAUtf16FileOfManyChunksAsItsText) {
  // Over many chunks of reading and slices of converting, the lines of the same text in code
  // page 1252; an odd chunk size puts units astride the chunks.
  std::string text;
  std::u16string units;
  for (std::size_t i = 0; text.size() < 300'000; ++i) {
    // The 0xE9 before each CR is invalid as UTF-8, so the one-byte text is read as code page 1252.
    // Lines of 255 letters or more lose it to the cut in both encodings.
    const std::string line = std::string(i % 300, static_cast<char>('a' + i % 26)) + "\xE9\r\n";
    text += line;
    // "é" is mapped by hand: where char is signed, casting '\xE9' would give 0xFFE9 instead of
    // 0x00E9.
    for (const char c : line) units += c == '\xE9' ? u'é' : static_cast<char16_t>(c);
  }
  WriteText(Path("unicode.lst"), Utf16(units, true));
  const Lines lines = ReadLineListFile(Path("unicode.lst"));
  EXPECT_EQ(lines, ReadLineList(Bytes(text)));
  // The big-endian form is read from memory in a single part, against the lines the little-endian
  // file gave.
  EXPECT_EQ(ReadLineList(Bytes(Utf16(units, false))), lines);
}

TEST_F(LineListFileTest, ReadsAHugeLineInBoundedSpace) {
  // A sparse file of 64 MiB of NUL bytes: one line, cut.
  {
    const int fd = ::open(Path("zeros.lst").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate extends the file without writing its 67,108,864 bytes. That size has to stay
    // within kLineListMaxBytes, or the read would be refused.
    ASSERT_EQ(::ftruncate(fd, off_t{64} << 20), 0);
    ::close(fd);
  }
  EXPECT_EQ(ReadLineListFile(Path("zeros.lst")), (Lines{std::string(255, '\0')}));
}

TEST_F(LineListFileTest, StopsReadingAtTheEndOfTheText) {
  // More lines than the capacity follow the 0x1A: taking them into account would throw instead of
  // giving "a" and "b".
  WriteText(Path("sub.lst"), "a\r\nb\032" + std::string(200'000, 'c') + "\r\n" +
                                 RepeatedLines(kLineListCapacity + 1));
  EXPECT_EQ(ReadLineListFile(Path("sub.lst")), (Lines{"a", "b"}));
}

TEST_F(LineListFileTest, RefusesWhatCannotBeReadAsALineList) {
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here: the
  // refusal must not wait for one.
  ASSERT_EQ(::mkfifo(Path("fifo.lst").c_str(), 0644), 0);
  std::filesystem::create_directory(Path("folder.lst"));
  WriteText(Path("long.lst"), RepeatedLines(kLineListCapacity + 1));
  // /dev/null would read as an empty text, which is a valid list, so it must be refused for not
  // being a regular file.
  const std::filesystem::path refused[] = {Path("missing.lst"), Path("folder.lst"),
                                           Path("fifo.lst"), "/dev/null",
                                           // Opens, then fails on the first read.
                                           "/proc/self/mem", Path("long.lst")};
  for (const auto& path : refused) {
    EXPECT_THROW(ReadLineListFile(path), Error) << path;
  }
}

TEST_F(LineListFileTest, WritesTheEncodedLinesOverAnyPreviousContent) {
  // The old content is longer than the 43 bytes of the new, so any of it left at the end would
  // show.
  WriteText(Path("list.lst"), std::string(1000, 'o'));
  WriteLineListFile(Path("list.lst"), {kSedim, "Compression forte", "Erosion"});
  EXPECT_EQ(ReadFile(Path("list.lst"), 1 << 20), ByteVector(kExample));
}

TEST_F(LineListFileTest, AFailedWriteKeepsThePreviousFileWhole) {
  const std::filesystem::path path = Path("list.lst");
  WriteText(path, kExample);
  {
    // The new list stops part way.
    const testing::ScopedFileSizeLimit limit(4);
    EXPECT_THROW(WriteLineListFile(path, {"Erosion"}), Error);
  }
  EXPECT_EQ(ReadFile(path, 1 << 20), ByteVector(kExample));
  // Path("") is the folder itself. A single entry means that the failed write left no partial file
  // beside the list.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("")),
                          std::filesystem::directory_iterator()),
            1);
  // The parent folder is not created on the way: its absence is an error.
  EXPECT_THROW(WriteLineListFile(Path("missing") / "list.lst", {"Erosion"}), Error);
}

}  // namespace
}  // namespace terravel::line_list_test
