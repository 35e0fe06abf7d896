// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/feedback.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "section/labels.h"

namespace terravel::feedback_test {
namespace {

using Lines = std::vector<std::string>;

const std::string kSedim = kSedimentation;
// A label is its event's name followed by a suffix; this one is valid and so must not be reported.
const std::string kForte = std::string(kCompression) + kSuffixForte;

TEST(IgnoredLines, ReportsFromTheSecondLineOnWhatIsNoEventShownSafely) {
  const Lines lines = {"Compression",  // never replayed, whatever it says
                       kSedim,
                       "Sedimentation",
                       "",
                       "compression",
                       "Erosion ",
                       "Granite centre",
                       std::string("a\tb\x1B[2J\x7F\x81", 9) + "\\\"\xE9",
                       kForte};
  const std::vector<IgnoredLine> ignored = IgnoredLines(lines);
  std::vector<std::string> described;
  for (const IgnoredLine& line : ignored) described.push_back(DescribeIgnoredLine(line));
  EXPECT_EQ(
      described,
      (Lines{
          R"(ligne 3 ignorée : "Sedimentation" (ce n'est pas un événement connu))",
          R"(ligne 4 ignorée : "" (ce n'est pas un événement connu))",
          R"(ligne 5 ignorée : "compression" (ce n'est pas un événement connu))",
          R"(ligne 6 ignorée : "Erosion " (ce n'est pas un événement connu))",
          R"(ligne 7 ignorée : "Granite centre" (ce n'est pas un événement connu))",
          R"(ligne 8 ignorée : "a\x09b\x1B[2J\x7F\x81\\\"é" (ce n'est pas un événement connu))",
      }));
  // An empty list has no first line to skip, and must give no entry.
  EXPECT_TRUE(IgnoredLines({}).empty());
}

}  // namespace
}  // namespace terravel::feedback_test
