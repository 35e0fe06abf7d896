// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scorm.h"

#include <algorithm>

namespace terravel {

std::string ScormScore(Mark mark) {
  // Hundredths of a point out of 20 are hundredths of a point out of 100 when taken 5 times.
  const int score = std::clamp(mark.hundredths, 0, 2000) * 5;
  std::string text = std::to_string(score / 100);
  if (const int rest = score % 100; rest != 0) {
    text += '.';
    text += static_cast<char>('0' + rest / 10);
    if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
  }
  return text;
}

}  // namespace terravel
