// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Which lines of a list the replay passes over, and how a line is shown safely. Lines are code
// page 1252 bytes, as in the history; every text given back is French, in UTF-8.
namespace terravel {

// A line of a list as a reader may safely be shown it, in UTF-8: control characters, the
// backslash and the double quote escaped ("\x09", "\\", "\"").
std::string ShownLine(std::string_view line);

// A line that the replay passes over because it matches no event label.
struct IgnoredLine {
  std::size_t number = 0;  // from 1, as an editor counts
  std::string line;        // as read, code page 1252
};

// The lines from the second on (the first stands for the base layer and is never replayed)
// that match no event label.
std::vector<IgnoredLine> IgnoredLines(std::span<const std::string> lines);

// « ligne 3 ignorée : "Sedimentation" (ce n'est pas un événement connu) »
std::string DescribeIgnoredLine(const IgnoredLine& ignored);

}  // namespace terravel
