// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terravel::command_line_test {
namespace {

using Action = CommandLine::Action;

// Runs ParseCommandLine over a table of argument lists and compares the action, the list and the
// reason it returns, each row on its own so that one failure does not hide the next.
TEST(CommandLine, NamesTheListToOpenOrWhatElseIsAsked) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    const char* list;     // when it runs: the list to open, or nullptr
    const char* mistake;  // part of the reason, or nullptr
  };
  const Case kCases[] = {
      {{}, Action::kRun, nullptr, nullptr},
      {{"essai.lst"}, Action::kRun, "essai.lst", nullptr},
      {{"--", "-essai.lst"}, Action::kRun, "-essai.lst", nullptr},
      {{"--help"}, Action::kHelp, nullptr, nullptr},
      {{"-h"}, Action::kHelp, nullptr, nullptr},
      {{"--version"}, Action::kVersion, nullptr, nullptr},
      // Help and version win over the mistakes around them.
      {{"--inconnue", "a.lst", "b.lst", "--help"}, Action::kHelp, nullptr, nullptr},
      {{"a.lst", "--version"}, Action::kVersion, nullptr, nullptr},
      {{"--", "--help"}, Action::kRun, "--help", nullptr},
      {{"-platform", "xcb"}, Action::kMistake, nullptr, "option inconnue\u00a0: -platform"},
      {{"-"}, Action::kMistake, nullptr, "option inconnue\u00a0: -"},
      {{"a.lst", "b.lst"}, Action::kMistake, nullptr, "une seule liste"},
  };
  for (const Case& c : kCases) {
    // The first row has no arguments, and front() or back() on an empty vector is undefined, hence
    // the fixed label for it.
    SCOPED_TRACE(c.args.empty() ? "(rien)" : c.args.front() + " … " + c.args.back());
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::kRun) {
      // A null list becomes nullopt, since a std::string cannot be built from a null pointer: a
      // run without arguments must give no list at all, not an empty name.
      EXPECT_EQ(line.list, c.list ? std::optional<std::string>(c.list) : std::nullopt);
    }
    // Only a part of the reason is looked for, so the rest of its wording may change freely.
    if (c.mistake) {
      EXPECT_NE(line.mistake.find(c.mistake), std::string::npos) << line.mistake;
    }
  }
}

}  // namespace
}  // namespace terravel::command_line_test
