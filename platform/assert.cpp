// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/assert.h"

#include <cstdio>
#include <cstdlib>

namespace terravel {

// Reports a broken invariant on the standard error, then aborts, so that no destructor runs on
// inconsistent state.
void AssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace terravel
