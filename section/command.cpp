// SPDX-License-Identifier: GPL-3.0-or-later
#include "section/command.h"

#include "section/labels.h"

namespace terravel {

void ApplyAmplitudeChoice(int choice, std::int16_t& amplitude, std::string& suffix) {
  ApplyAmplitudeChoice(choice, amplitude, suffix, kSuffixForte);
}

// `strong_suffix` is read only for choice 2, where it must not be null; its text is copied into
// `suffix`.
void ApplyAmplitudeChoice(int choice, std::int16_t& amplitude, std::string& suffix,
                          const char* strong_suffix) {
  switch (choice) {
    case 0:
      amplitude = 15;
      suffix = kSuffixFaible;
      break;
    case 1:
      amplitude = 30;
      suffix.clear();
      break;
    case 2:
      amplitude = 45;
      suffix = strong_suffix;
      break;
    // PlissaClick and CasseClick preset 30 and an empty suffix, so an answer of 7 ends as medium.
    default:
      break;
  }
}

}  // namespace terravel
