// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "platform/translation.h"
#include "tools/lot.h"

int main(int argc, char** argv) {
  // A reader that stops early makes a write fail with a message, instead of ending the program.
  std::signal(SIGPIPE, SIG_IGN);
  terravel::SetLanguage(terravel::LanguageOfProcess());
  const std::vector<std::string> args(argv + 1, argv + argc);
  return terravel::Lot(args, std::cin, std::cout, std::cerr);
}
