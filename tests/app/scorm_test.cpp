// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scorm.h"

#include <gtest/gtest.h>

namespace terravel::scorm_test {
namespace {

TEST(ScormScoreTest, TheMarkOutOf20IsAScoreOutOf100InTheDecimalsAPlatformReads) {
  const struct {
    int hundredths;
    const char* score;
  } kCases[] = {{0, "0"},    {2000, "100"}, {1750, "87.5"}, {1875, "93.75"}, {1333, "66.65"},
                {1, "0.05"}, {10, "0.5"},   {1002, "50.1"}, {-5, "0"},       {2400, "100"}};
  // The score is the hundredths divided by 20, without trailing zeros: 1333 gives 66.65 and 1750
  // gives 87.5. Marks outside 0 to 2000 are brought to the nearer end.
  for (const auto& c : kCases) {
    EXPECT_EQ(ScormScore(Mark{c.hundredths}), c.score) << c.hundredths;
  }
}

}  // namespace
}  // namespace terravel::scorm_test
