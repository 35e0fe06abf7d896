#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace terravel {

// The files the program reads from its working folder, and the snapshot it writes there: the
// five textures, the five sounds, the help and "Dernier.Bmp".
std::span<const std::string_view> OwnDataFiles();

// Throws Error, in French, when `target` names one of the program's own data files in
// `folder`, its letters in any case, the folder reached by any path. A save or an export over
// a texture would break every later start; nothing is written then.
void RefuseOwnDataFile(const std::filesystem::path& folder, const std::filesystem::path& target);

}  // namespace terravel
