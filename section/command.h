// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the event commands share.

#include <cstdint>
#include <exception>
#include <new>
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

// The general error report of the window and the page: a failure that `action` leaves unguarded
// ends it there, the cursor comes back (the command stopped before its own Normal cursor step)
// and an error box shows the failure's own message; nothing is thrown into the event loop.
template <typename Action>
void Guarded(Outside& outside, Action&& action) {
  std::string failure;
  try {
    action();
  } catch (const Error& error) {
    failure = error.what();
  } catch (const std::bad_alloc&) {
    failure = "Mémoire insuffisante.";
  } catch (const std::exception& error) {
    failure = std::string("Erreur inattendue : ") + error.what();
  } catch (...) {
    failure = "Erreur inattendue.";
  }
  if (!failure.empty()) {
    outside.NormalCursor();
    outside.ErrorBox(failure);
  }
}

// What the options dialog's amplitude choice gives a compression or a distension: 0 the low
// amplitude 15 and the suffix " faible", 1 the medium 30 and no suffix, 2 the strong 45 and
// " forte"; any other answer leaves `amplitude` and `suffix` as they are.
void ApplyAmplitudeChoice(int choice, std::int16_t& amplitude, std::string& suffix);

}  // namespace terravel
