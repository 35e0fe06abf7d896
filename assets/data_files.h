// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace terravel {

struct DataFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Every data file the program reads from its folder, plus its icons for the desktop, made in
// memory.
std::vector<DataFile> MakeDataFiles();

// Writes every data file into `folder`, each one replaced whole. Throws Error on failure.
void WriteDataFiles(const std::filesystem::path& folder);

}  // namespace terravel
