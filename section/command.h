// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the event commands share.

#include <cstdint>
#include <exception>
#include <string>

#include "platform/error.h"
#include "section/outside.h"

namespace terravel {

// Gives the arrow back when a command step between Busy cursor and Normal cursor throws, so that
// the user is not left under the hourglass while the error report is shown. A command that
// completes restores the cursor itself, at its own step.
class NormalCursorOnFailure {
 public:
  explicit NormalCursorOnFailure(Outside& outside)
      : outside_(outside), exceptions_(std::uncaught_exceptions()) {}
  ~NormalCursorOnFailure() {
    if (std::uncaught_exceptions() > exceptions_) outside_.NormalCursor();
  }
  NormalCursorOnFailure(const NormalCursorOnFailure&) = delete;
  NormalCursorOnFailure& operator=(const NormalCursorOnFailure&) = delete;

 private:
  Outside& outside_;
  int exceptions_;
};

// What the options dialog's amplitude choice gives a compression or a distension: 0 the low
// amplitude 15 and the suffix " faible", 1 the medium 30 and no suffix, 2 the strong 45 and
// " forte"; any other answer leaves `amplitude` and `suffix` as they are.
void ApplyAmplitudeChoice(int choice, std::int16_t& amplitude, std::string& suffix);
// The same for an event whose strong suffix is `strong_suffix` (" fort" for a masculine name).
void ApplyAmplitudeChoice(int choice, std::int16_t& amplitude, std::string& suffix,
                          const char* strong_suffix);

}  // namespace terravel
