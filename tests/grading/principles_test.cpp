// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/principles.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "section/labels.h"

namespace terravel {
namespace {

// Every label the commands record, options included, dates its event by the principle of its
// kind; the words a pupil must find in the statement tell the principles apart.
TEST(Principles, EachEventLabelIsDatedByThePrincipleOfItsKind) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Principle* principle = PrincipleOf(c.label);
    ASSERT_NE(principle, nullptr);
    EXPECT_EQ(principle, &PrincipleOf(c.kind));
    const std::string text = std::string(principle->name) + " " + principle->statement;
    for (const std::string& word : c.words) EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

TEST(Principles, NoEventNoPrinciple) {
  // What the replay passes over: letter case, a missing accent, a trailing blank.
  for (const std::string entry : {"", "sédimentation", "S\351dimentation ", "Granite centre",
                                  "Sedimentation", "Erosion forte"}) {
    EXPECT_EQ(PrincipleOf(entry), nullptr) << entry;
  }
}

TEST(Principles, EachStatementIsOneOrTwoSentences) {
  const EventKind kinds[] = {EventKind::kSedimentation, EventKind::kErosion,
                             EventKind::kCompression, EventKind::kDistension, EventKind::kGranite};
  for (EventKind kind : kinds) {
    const std::string statement = PrincipleOf(kind).statement;
    SCOPED_TRACE(statement);
    ASSERT_FALSE(statement.empty());
    EXPECT_EQ(statement.back(), '.');
    int sentences = 0;
    for (char c : statement) sentences += c == '.';
    EXPECT_LE(sentences, 2);
  }
  // The fault and the pluton are both dated by cross-cutting, each in its own words.
  EXPECT_STREQ(PrincipleOf(EventKind::kDistension).name, PrincipleOf(EventKind::kGranite).name);
  EXPECT_STRNE(PrincipleOf(EventKind::kDistension).statement,
               PrincipleOf(EventKind::kGranite).statement);
}

}  // namespace
}  // namespace terravel
