#pragma once

#include <exception>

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

}  // namespace terravel
