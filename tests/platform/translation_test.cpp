// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/language.h"

namespace terravel::translation_test {
namespace {

// Checks how the language is chosen, from the environment or a browser's list, then how texts are
// looked up, counted and filled in. French is both the fallback and the language of the source
// texts, which serve as lookup keys. The lookup tests expect French to be in force when they
// start; an InLanguage object then switches to English for the rest of its scope, so the French
// checks must come before it.
TEST(Translation, ChoosesTheLanguageOfTheEnvironmentAsGettextDoes) {
  struct Case {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language expected;
  };
  // "de:it" has no catalogue, so LANG's en_US decides. An entry must match as a language code:
  // "english" is not taken for "en".
  const Case cases[] = {
      {"", "", "", "", Language::kFrench},
      {"", "", "", "C", Language::kFrench},
      {"", "", "", "C.UTF-8", Language::kFrench},
      {"", "", "", "POSIX", Language::kFrench},
      {"", "", "", "fr_FR.UTF-8", Language::kFrench},
      {"", "", "", "en_US.UTF-8", Language::kEnglish},
      {"", "", "", "en_GB", Language::kEnglish},
      {"", "", "", "de_DE.UTF-8", Language::kFrench},
      // LC_ALL, then LC_MESSAGES, then LANG.
      {"", "fr_FR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::kFrench},
      {"", "", "en_US.UTF-8", "fr_FR.UTF-8", Language::kEnglish},
      {"", "C", "", "en_US.UTF-8", Language::kFrench},
      // LANGUAGE's list, first entry with a catalogue; ignored under the C locale.
      {"de:en_GB:fr", "", "", "fr_FR.UTF-8", Language::kEnglish},
      {"de:it", "", "", "en_US.UTF-8", Language::kEnglish},
      {"fr", "", "", "en_US.UTF-8", Language::kFrench},
      {"en", "", "", "C", Language::kFrench},
      {"en", "", "", "", Language::kFrench},
      {"english", "", "", "fr_FR", Language::kFrench},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOfEnvironment(c.language, c.lc_all, c.lc_messages, c.lang), c.expected)
        << c.language << " | " << c.lc_all << " | " << c.lc_messages << " | " << c.lang;
  }
}

TEST(Translation, TakesTheFirstOfABrowsersLanguagesThatHasACatalogue) {
  // Position decides, not weight: en-US wins with q=0.8 although "fr", further on, has the default
  // weight of 1.
  EXPECT_EQ(FirstLanguageIn("de-DE,en-US;q=0.8,fr"), Language::kEnglish);
  EXPECT_EQ(FirstLanguageIn("fr-CA, en"), Language::kFrench);
  EXPECT_EQ(FirstLanguageIn("EN"), Language::kEnglish);
  EXPECT_EQ(FirstLanguageIn("de,it"), std::nullopt);
  EXPECT_EQ(FirstLanguageIn(""), std::nullopt);
  EXPECT_EQ(FirstLanguageIn(",:"), std::nullopt);
}

TEST(Translation, GivesTheFrenchTextItselfUnlessTheLanguageHasATranslation) {
  const char* french = "Identique au modèle\u00a0!";
  // On two const char pointers EXPECT_EQ compares addresses: Tr must return the very pointer it
  // was given, not a copy. EXPECT_STREQ below compares the characters.
  EXPECT_EQ(Tr(french), french);
  testing::InLanguage english(Language::kEnglish);
  EXPECT_STREQ(Tr(french), "Identical to the model!");
  const char* unknown = "Texte que le catalogue n'a pas";
  EXPECT_EQ(Tr(unknown), unknown);
  // The neighbours of a text in the sorted table.
  EXPECT_EQ(Tr(""), std::string());
  // As an unsigned byte 0xFF sorts after any UTF-8 text, and "" before: the search must stay
  // within the table at both ends.
  const char* last = "\xff";
  EXPECT_EQ(Tr(last), last);
}

TEST(Translation, ChoosesTheSingularAsEachLanguageCounts) {
  const char* one = "%1 événement";
  const char* many = "%1 événements";
  // Zero takes the singular in French but the plural in English, so the count of 0 is what tells
  // the two rules apart.
  EXPECT_STREQ(TrPlural(one, many, 0), one);
  EXPECT_STREQ(TrPlural(one, many, 1), one);
  EXPECT_STREQ(TrPlural(one, many, 2), many);
  testing::InLanguage english(Language::kEnglish);
  EXPECT_STREQ(TrPlural(one, many, 0), "%1 events");
  EXPECT_STREQ(TrPlural(one, many, 1), "%1 event");
  EXPECT_STREQ(TrPlural(one, many, 2), "%1 events");
}

TEST(Translation, FillsNumberedPlacesInAnyOrder) {
  EXPECT_EQ(Filled("Étape %1 sur %2\u00a0: %3", {"3", "7", "Erosion"}),
            "Étape 3 sur 7\u00a0: Erosion");
  EXPECT_EQ(Filled("%2, then %1", {"a", "b"}), "b, then a");
  // "%%" gives one percent sign, while in "%1%" the place is filled first and the lone sign after
  // it is kept.
  EXPECT_EQ(Filled("87,5 %% et %1%", {"x"}), "87,5 % et x%");
  // A place with no value stays as it is written.
  EXPECT_EQ(Filled("%1 %3", {"a"}), "a %3");
}

}  // namespace
}  // namespace terravel::translation_test
