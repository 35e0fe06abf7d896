// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>

namespace terravel {

// What the words after `terravel` ask for. Read before Qt starts, so that the help and the
// version need no display.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kMistake };
  Action action = Action::kRun;
  // The event list to open at start, as "Charger" would.
  std::optional<std::string> list;
  // Why the words were refused, in French.
  std::string mistake;
};

CommandLine ParseCommandLine(std::span<const std::string> args);

// `terravel --help`.
extern const char* const kProgramHelp;
// What the program says when no graphical display can be opened.
extern const char* const kNoDisplay;

}  // namespace terravel
