// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace terravel {

// The exit codes of the batch tool.
constexpr int kExitSuccess = 0;
// The work failed: a list that cannot be loaded, a missing texture, a file that cannot be
// written; for `comparer`, pictures that differ.
constexpr int kExitFailure = 1;
// The command line is wrong; for `comparer`, also any trouble reading or writing a picture.
constexpr int kExitUsage = 2;

// terravel-lot: `args` are the words after the program's name, `in` is read for a list named
// "-", the results go to `out` and the diagnostics, in French, to `err`. Returns the exit code.
int Lot(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace terravel
