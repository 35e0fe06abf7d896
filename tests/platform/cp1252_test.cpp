// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace terravel::cp1252_test {
namespace {

// The first text is written as two literals because a hex escape takes in all the hex digits after
// it: "\xE9d" would be read as one number too large for a char.
TEST(Cp1252, ConvertsTheProgramsAccentedTextsBothWays) {
  const std::pair<std::string, std::string> cases[] = {
      {"S\xE9"
       "dimentation",
       "Sédimentation"},
      {"Granite centr\xE9", "Granite centré"},
      {"\x80 \x9C \xFF", "€ œ ÿ"},
      {"Plain", "Plain"},
  };
  for (const auto& [bytes, utf8] : cases) {
    EXPECT_EQ(Cp1252ToUtf8(bytes), utf8);
    EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
  }
}

TEST(Cp1252, GivesBytes0x80To0x9FTheirCharactersAndTheUndefinedFiveTheirControls) {
  // These are the 32 bytes from 0x80 to 0x9F less the five checked on their own below, so 27
  // bytes, in the order of the characters they stand for.
  const std::string defined =
      "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
      "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F";
  const std::string characters = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
  EXPECT_EQ(Cp1252ToUtf8(defined), characters);
  EXPECT_EQ(Utf8ToCp1252(characters), defined);
  EXPECT_EQ(Cp1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
}

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  // The string starts with a zero byte, so a conversion that took its input for a C string would
  // come back empty.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MarksWhatItCannotHoldWithAQuestionMark) {
  EXPECT_EQ(Utf8ToCp1252("π≠\xF0\x9F\x98\x80"), "???");
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");       // cut short
  // E9 would open a sequence of three bytes, but "t" cannot continue one: E9 alone gets a mark and
  // "t" is kept.
  EXPECT_EQ(Utf8ToCp1252("\xE9t\xE9"), "?t?");  // not UTF-8 at all
  // Forms that are no characters, each byte a mark: no CR may come out of "C0 8D".
  EXPECT_EQ(Utf8ToCp1252("a\xC0\x8D"), "a??");          // overlong
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");       // surrogate
  EXPECT_EQ(Utf8ToCp1252("\xF4\x90\x80\x80"), "????");  // beyond U+10FFFF
}

}  // namespace
}  // namespace terravel::cp1252_test
