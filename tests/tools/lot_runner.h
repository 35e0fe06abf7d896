// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

#include "tools/lot.h"

namespace terravel::testing {

// What one run of the batch tool gave.
struct LotRun {
  int code = -1;
  std::string out;
  std::string err;
};

// `installed` stands for the folder the installation puts the textures in.
inline LotRun RunLot(const std::vector<std::string>& args, const std::string& input = "",
                     const std::filesystem::path& installed = "/aucun/dossier/installé") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  LotRun run;
  run.code = Lot(args, in, out, err, installed);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The names of the entries of `folder`, to tell that a run wrote nothing.
inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace terravel::testing
