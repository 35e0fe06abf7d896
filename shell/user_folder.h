// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace terravel {

// The folder an installed program works in, "terravel" in the user's data folder:
// `xdg_data_home` when it is an absolute path (a relative one is ignored, as the XDG rules ask),
// else `home`/.local/share. Either may be null, as getenv gives them. Throws Error, in French,
// when neither names an absolute folder.
std::filesystem::path UserFolder(const char* xdg_data_home, const char* home);

// Fills `work`, made when missing, from the installed data files of `installed`: each file is
// copied when `work` has none of its name or an older one, with the installed file's time, so
// that a file the user put there since (a texture of a teacher's own) is kept until the
// installed one is newer. Throws Error, in French, naming the folder or file and the reason.
void PrepareUserFolder(const std::filesystem::path& installed, const std::filesystem::path& work);

// Where the installed data files lie, seen from the folder of the installed program; none when
// the program runs from its build folder, with its data files beside it.
std::optional<std::filesystem::path> InstalledDataFolder(
    const std::filesystem::path& program_folder);

// Installed, moves the program into its user folder, prepared as PrepareUserFolder does, and
// makes `list`, a name given from where the user stands, absolute first. From the build folder,
// does nothing. On a failure, says why in an error box and gives false: the program cannot run.
bool EnterUserFolder(std::optional<std::string>& list);

}  // namespace terravel
