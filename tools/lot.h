// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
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

// Where the installation puts the data files, the textures among them.
extern const char kInstalledDataFolder[];

// terravel-lot: `args` are the words after the program's name, `in` is read for a list named
// "-", the results go to `out` and the diagnostics, in French, to `err`. Without --dossier, the
// textures come from the current folder, or else from `installed_data`. Returns the exit code.
// SIGPIPE must be ignored, so that a reader of `out` that stops early fails the run with a message.
int Lot(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        const std::filesystem::path& installed_data = kInstalledDataFolder);

}  // namespace terravel
