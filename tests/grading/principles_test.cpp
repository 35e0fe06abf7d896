// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/principles.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "section/labels.h"

namespace terravel::principles_test {
namespace {

// Every label the commands record, options included, dates its event by the principle of its
// kind; the words a pupil must find in the statement tell the principles apart.
TEST(Principles, EachEventLabelIsDatedByThePrincipleOfItsKind) {
  // The label is what a command records, the kind is the one it must map to, and the words must
  // all occur in the name or the statement of the principle found.
  struct Case {
    std::string label;
    EventKind kind;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {kSedimentation, EventKind::kSedimentation, {"superposition", "recouvre"}},
      {kErosion, EventKind::kErosion, {"érosion", "discordance"}},
      {kCompression, EventKind::kCompression, {"plisse"}},
      {std::string(kCompression) + kSuffixFaible, EventKind::kCompression, {"plisse"}},
      {std::string(kCompression) + kSuffixForte, EventKind::kCompression, {"plisse"}},
      {kDistension, EventKind::kDistension, {"recoupement", "faille"}},
      {std::string(kDistension) + kSuffixFaible, EventKind::kDistension, {"faille"}},
      {std::string(kDistension) + kSuffixForte, EventKind::kDistension, {"faille"}},
      {kGranite, EventKind::kGranite, {"recoupement", "pluton", "traverse"}},
      {std::string(kGranite) + kSuffixCentre, EventKind::kGranite, {"pluton"}},
      {kFailleInverse, EventKind::kFailleInverse, {"recoupement", "faille inverse", "soulevé"}},
      {std::string(kFailleInverse) + kSuffixForte, EventKind::kFailleInverse, {"recoupe"}},
      {kBasculement, EventKind::kBasculement, {"discordance angulaire", "incline", "érosion"}},
      {std::string(kBasculement) + kSuffixFort, EventKind::kBasculement, {"discordance"}},
      {kFilon, EventKind::kFilon, {"recoupement", "filon", "failles"}},
      {std::string(kFilon) + kSuffixCentre, EventKind::kFilon, {"filon"}},
      {std::string(kFilon) + kSuffixAGauche, EventKind::kFilon, {"filon"}},
      {std::string(kFilon) + kSuffixLarge, EventKind::kFilon, {"filon"}},
      {std::string(kFilon) + kSuffixLarge + kSuffixCentre, EventKind::kFilon, {"filon"}},
      {std::string(kFilon) + kSuffixLarge + kSuffixAGauche, EventKind::kFilon, {"filon"}},
      {std::string(kGranite) + kSuffixAureole, EventKind::kGraniteAureole, {"auréole", "cuite"}},
      {std::string(kGranite) + kSuffixCentre + kSuffixAureole,
       EventKind::kGraniteAureole,
       {"auréole"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // This overload looks a principle up by label and returns a pointer, null when the label names
    // no event; the overload by kind returns a reference.
    const Principle* principle = PrincipleOf(c.label);
    // A fatal assertion, because the name and statement are read through this pointer below.
    ASSERT_NE(principle, nullptr);
    // Addresses are compared, not texts: both overloads must hand out the same stored object, so a
    // lookup that returned an equal copy would fail here.
    EXPECT_EQ(principle, &PrincipleOf(c.kind));
    // Name and statement are joined so that a word may stand in either. The search is byte for
    // byte, so case, accents and their encoding must match.
    const std::string text = std::string(principle->name) + " " + principle->statement;
    for (const std::string& word : c.words) EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

// The octal escape \351 is the single byte 0xE9, an accented e in Latin-1. Octal escapes stop
// after three digits, so the letters that follow stay letters. Suffix order counts as well: the
// table above puts the large suffix before the centre one and the centre suffix before the aureole
// one, and the reversed orders here find nothing.
TEST(Principles, NoEventNoPrinciple) {
  // What the replay passes over: letter case, a missing accent, a trailing blank.
  for (const std::string entry :
       {"", "sédimentation", "S\351dimentation ", "Granite centre", "Sedimentation",
        "Erosion forte", "Filon centre", "Filon a gauche", "Filon centr\351 large",
        "Granite avec aureole", "Granite avec aur\351ole centr\351"}) {
    // The label must match as a whole: a known beginning followed by an unknown ending gives null,
    // not the principle of the beginning.
    EXPECT_EQ(PrincipleOf(entry), nullptr) << entry;
  }
}

TEST(Principles, EachStatementIsOneOrTwoSentences) {
  // The list is written by hand, so a kind added to the enumeration is checked here once it is
  // added to this array too.
  const EventKind kinds[] = {
      EventKind::kSedimentation, EventKind::kErosion, EventKind::kCompression,
      EventKind::kDistension,    EventKind::kGranite, EventKind::kFailleInverse,
      EventKind::kBasculement,   EventKind::kFilon,   EventKind::kGraniteAureole};
  for (EventKind kind : kinds) {
    const std::string statement = PrincipleOf(kind).statement;
    SCOPED_TRACE(statement);
    // Calling back() on an empty string is undefined, so the test has to stop here if the
    // statement is empty.
    ASSERT_FALSE(statement.empty());
    EXPECT_EQ(statement.back(), '.');
    int sentences = 0;
    // Each full stop adds one, whatever it ends: "A. B." counts 2 and passes, while an ellipsis of
    // three dots would count 3 and fail the limit below.
    for (char c : statement) sentences += c == '.';
    EXPECT_LE(sentences, 2);
  }
  // The fault and the pluton are both dated by cross-cutting, each in its own words.
  EXPECT_STREQ(PrincipleOf(EventKind::kDistension).name, PrincipleOf(EventKind::kGranite).name);
  // The STREQ and STRNE forms compare characters; a plain comparison of these C strings would
  // compare pointers.
  EXPECT_STRNE(PrincipleOf(EventKind::kDistension).statement,
               PrincipleOf(EventKind::kGranite).statement);
}

// Each event is younger than the last layer before it in the key and older than the first layer
// after it; the layers are named by their row.
TEST(Principles, DatingBoundsNameTheLayersJustBelowAndJustAboveEachEvent) {
  // Rows count from 1 and the first deposit is the base, which the texts call by name instead of
  // by number.
  const std::string sed = kSedimentation;
  const std::string granite = std::string(kGranite) + kSuffixCentre;
  const std::string folds = std::string(kCompression) + kSuffixForte;
  const std::string faults = std::string(kDistension) + kSuffixFaible;
  // There is one bound per row of the key, in the same order. In the first case the folds are row
  // 3: the nearest layer before is row 2 and the nearest after is row 6, since the erosion and
  // granite of rows 4 and 5 are not layers. With no layer after it, the last row reads as the last
  // event and an earlier row as having had no deposit since. A row that names no event gets an
  // empty text but still counts: the deposit after it keeps number 4.
  const struct {
    const char* name;
    std::vector<std::string> key;
    std::vector<std::string> bounds;
  } cases[] = {
      {"events between layers, each between the same two",
       {sed, sed, folds, kErosion, granite, sed, kCompression, sed},
       {"les plus anciennes, antérieures à la couche 2",
        "postérieure aux couches de base, antérieure à la couche 6",
        "postérieure à la couche 2, antérieure à la couche 6",
        "postérieure à la couche 2, antérieure à la couche 6",
        "postérieur à la couche 2, antérieur à la couche 6",
        "postérieure à la couche 2, antérieure à la couche 8",
        "postérieure à la couche 6, antérieure à la couche 8",
        "postérieure à la couche 6 ; c'est le dernier événement"}},
      {"an event right after the base, then layer on layer",
       {sed, faults, sed, sed},
       {"les plus anciennes, antérieures à la couche 3",
        "postérieure aux couches de base, antérieure à la couche 3",
        "postérieure aux couches de base, antérieure à la couche 4",
        "postérieure à la couche 3 ; c'est le dernier événement"}},
      {"events after the last layer",
       {sed, sed, kErosion, faults, kGranite},
       {"les plus anciennes, antérieures à la couche 2",
        "postérieure aux couches de base ; aucune couche ne s'est déposée depuis",
        "postérieure à la couche 2 ; aucune couche ne s'est déposée depuis",
        "postérieure à la couche 2 ; aucune couche ne s'est déposée depuis",
        "postérieur à la couche 2 ; c'est le dernier événement"}},
      {"no layer on the base",
       {sed, kCompression, kErosion},
       {"les plus anciennes ; aucune couche ne s'est déposée depuis",
        "postérieure aux couches de base ; aucune couche ne s'est déposée depuis",
        "postérieure aux couches de base ; c'est le dernier événement"}},
      {"a line that names no event is no layer and has no bounds",
       {sed, "Sedimentation", kCompression, sed},
       {"les plus anciennes, antérieures à la couche 4", "",
        "postérieure aux couches de base, antérieure à la couche 4",
        "postérieure aux couches de base ; c'est le dernier événement"}},
      {"the tilt is masculine, the reverse fault feminine",
       {sed, sed, kBasculement, kErosion, sed, std::string(kFailleInverse) + kSuffixFaible},
       {"les plus anciennes, antérieures à la couche 2",
        "postérieure aux couches de base, antérieure à la couche 5",
        "postérieur à la couche 2, antérieur à la couche 5",
        "postérieure à la couche 2, antérieure à la couche 5",
        "postérieure à la couche 2 ; aucune couche ne s'est déposée depuis",
        "postérieure à la couche 5 ; c'est le dernier événement"}},
      {"the dyke and the pluton with its aureole agree as the granite does",
       {sed, sed, std::string(kFilon) + kSuffixLarge, std::string(kGranite) + kSuffixAureole, sed},
       {"les plus anciennes, antérieures à la couche 2",
        "postérieure aux couches de base, antérieure à la couche 5",
        "postérieur à la couche 2, antérieur à la couche 5",
        "postérieur à la couche 2, antérieur à la couche 5",
        "postérieure à la couche 2 ; c'est le dernier événement"}},
      {"the base alone", {sed}, {"les plus anciennes ; c'est le dernier événement"}},
      {"no key", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole vectors are compared, so a missing or extra bound fails as well as a wrong one, and an
    // empty key must give an empty list.
    EXPECT_EQ(DatingBounds(c.key), c.bounds);
  }
}

}  // namespace
}  // namespace terravel::principles_test
