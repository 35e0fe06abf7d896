// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TERRAVEL_ASSERT states an internal invariant: a condition that holds whatever the input, so
// that its failure is a fault of the program, never of a file or of the user. Checked in the
// debug, sanitizer and fuzz builds (TERRAVEL_ASSERTIONS, set by platform/CMakeLists.txt), where a
// failure stops the program at once with its place; compiled out of the release build, whose hot
// loops must not pay for it. Outside data is checked by the readers and refused with Error,
// never asserted.
#if defined(TERRAVEL_ASSERTIONS)
#define TERRAVEL_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::terravel::AssertionFailed(#condition, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so that it cannot go stale.
#define TERRAVEL_ASSERT(condition) static_cast<void>(sizeof(condition))
#endif

namespace terravel {

// Writes the condition and its place to the standard error, then aborts.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

}  // namespace terravel
