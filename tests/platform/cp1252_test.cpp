#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace terravel {
namespace {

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

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MarksWhatItCannotHoldWithAQuestionMark) {
  EXPECT_EQ(Utf8ToCp1252("π≠\xF0\x9F\x98\x80"), "???");
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");       // cut short
  EXPECT_EQ(Utf8ToCp1252("\xE9t\xE9"), "?t?");  // not UTF-8 at all
  // Forms that are no characters, each byte a mark: no CR may come out of "C0 8D".
  EXPECT_EQ(Utf8ToCp1252("a\xC0\x8D"), "a??");          // overlong
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");       // surrogate
  EXPECT_EQ(Utf8ToCp1252("\xF4\x90\x80\x80"), "????");  // beyond U+10FFFF
}

}  // namespace
}  // namespace terravel
