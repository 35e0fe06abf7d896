// SPDX-License-Identifier: GPL-3.0-or-later
// terravel-assets OUTPUT_FOLDER: writes the program's data files into OUTPUT_FOLDER.

#include <exception>
#include <filesystem>
#include <iostream>

#include "assets/data_files.h"

// Takes exactly one argument, creates that folder with any missing parents, then has
// WriteDataFiles fill it; exits with 2 on wrong usage, 1 on a caught exception and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: terravel-assets OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    terravel::WriteDataFiles(folder);
  } catch (const std::exception& e) {
    std::cerr << "terravel-assets: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
