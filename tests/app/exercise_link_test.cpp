// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/exercise_link.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace terravel::exercise_link_test {
namespace {

// The seeds take both ends of the 32-bit range, 0 and 4294967295, with each level of kLevels, so
// that a number cut short or read as signed shows up here.
TEST(ExerciseLinkTest, TheFragmentOfEveryExerciseReadsBackAsIt) {
  for (const Level level : kLevels) {
    for (const std::uint32_t seed : {0u, 42u, 99999u, 4294967295u}) {
      const std::string fragment = ExerciseFragment(level, seed);
      const LinkRequest request = ReadExerciseFragment(fragment);
      // ASSERT rather than EXPECT: the next lines dereference the optional, which must hold an
      // exercise by then.
      ASSERT_TRUE(request.exercise) << fragment;
      EXPECT_EQ(request.exercise->level, level) << fragment;
      EXPECT_EQ(request.exercise->seed, seed) << fragment;
      EXPECT_EQ(request.error, "") << fragment;
    }
  }
  // The exact text is pinned as well, because the round trip above would still pass if the writer
  // and the reader changed their form together.
  EXPECT_EQ(ExerciseFragment(Level::kMedium, 42), "exercice=moyen-42");
  EXPECT_EQ(ExerciseFragment(Level::kExpert, 7), "exercice=expert-7");
}

TEST(ExerciseLinkTest, AFragmentThatNamesNoExerciseSaysWhy) {
  // The ending shared by the four full messages below. Its leading space joins it to the sentence
  // before.
  const std::string kForm =
      " Un lien d'exercice finit par #exercice=niveau-numéro, par exemple #exercice=moyen-42. La "
      "page s'ouvre sans exercice.";
  const struct {
    const char* fragment;
    std::string error;
  } kCases[] = {
      {"niveau=difficile&graine=42",
       "Ce lien ne désigne aucun exercice («\u00a0#niveau=difficile&graine=42\u00a0»)\u00a0: il ne "
       "commence pas par «\u00a0exercice=\u00a0»." +
           kForm},
      {"exercice=Moyen-42",
       "Ce lien ne désigne aucun exercice («\u00a0#exercice=Moyen-42\u00a0»)\u00a0: le niveau "
       "«\u00a0Moyen\u00a0» n'existe pas (facile, moyen, difficile ou expert)." +
           kForm},
      {"exercice=moyen-4294967296",
       "Ce lien ne désigne aucun exercice («\u00a0#exercice=moyen-4294967296\u00a0»)\u00a0: le "
       "numéro «\u00a04294967296\u00a0» n'est pas un nombre entier de 0 à 4294967295." +
           kForm},
      {"exercice=moyen",
       "Ce lien ne désigne aucun exercice («\u00a0#exercice=moyen\u00a0»)\u00a0: le numéro de "
       "l'exercice manque." +
           kForm},
  };
  // These messages are compared whole, one for each kind of refusal: a missing prefix, an unknown
  // level, a number out of range and no number at all.
  for (const auto& c : kCases) {
    const LinkRequest request = ReadExerciseFragment(c.fragment);
    EXPECT_FALSE(request.exercise) << c.fragment;
    EXPECT_EQ(request.error, c.error) << c.fragment;
  }
  // Every other way of getting the level or the number wrong.
  const struct {
    const char* fragment;
    // Only a part of the message, looked for anywhere in it. In "moyen--5" the level quoted is
    // "moyen-", so the text is split at its last hyphen, and a sign or a space before the digits
    // is refused.
    const char* reason;
  } kWrong[] = {
      {"exercice=", "le niveau «\u00a0\u00a0» n'existe pas"},
      {"exercice=Expert-3", "le niveau «\u00a0Expert\u00a0» n'existe pas"},
      {"exercice=moyen--5", "le niveau «\u00a0moyen-\u00a0» n'existe pas"},
      {"Exercice=moyen-5", "il ne commence pas"},
      {"exercice=moyen-", "le numéro de l'exercice manque"},
      {"exercice=moyen-+5", "le numéro «\u00a0+5\u00a0» n'est pas"},
      {"exercice=moyen- 5", "le numéro «\u00a0 5\u00a0» n'est pas"},
      {"exercice=moyen-4x2", "le numéro «\u00a04x2\u00a0» n'est pas"},
      {"exercice=moyen-42&graine=3", "le numéro «\u00a042&graine=3\u00a0» n'est pas"},
  };
  for (const auto& c : kWrong) {
    const LinkRequest request = ReadExerciseFragment(c.fragment);
    EXPECT_FALSE(request.exercise) << c.fragment;
    EXPECT_NE(request.error.find(c.reason), std::string::npos)
        << c.fragment << ": " << request.error;
  }
}

TEST(ExerciseLinkTest, NoFragmentAsksForNothingAndALongOneIsQuotedInPart) {
  // An empty fragment is no mistake: neither an exercise nor an error comes back, which tells it
  // from a wrong link.
  const LinkRequest none = ReadExerciseFragment("");
  EXPECT_FALSE(none.exercise);
  EXPECT_EQ(none.error, "");
  // 39 bytes of "#" and ASCII, then "é" astride the 40th byte: the quote stops before it.
  const std::string fragment = std::string(38, 'a') + "é" + std::string(1000, 'b');
  const std::string error = ReadExerciseFragment(fragment).error;
  EXPECT_NE(error.find("(«\u00a0#" + std::string(38, 'a') + "…\u00a0»)"), std::string::npos)
      << error;
  // The fragment is 1040 bytes long, so a message under 400 cannot have carried it whole.
  EXPECT_LT(error.size(), 400u);
}

}  // namespace
}  // namespace terravel::exercise_link_test
