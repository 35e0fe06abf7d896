#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// The files the program reads from its folder by name: the five textures, the five sounds and
// the help.
constexpr const char* kDataFileNames[] = {
    "Couche1.bmp", "Couche2.bmp", "Couche3.bmp", "Granit.bmp",  "Granit0.bmp",  "Sedime.Wav",
    "Plisse.Wav",  "Casse.Wav",   "Erode.Wav",   "Granite.Wav", "GEOLOGIE.HLP",
};

// The name, among `names`, of the file of `folder` that `path` designates too: the same device
// and inode, so that another spelling of the name or a link to the file is caught. Nothing when
// `path` is none of them, or names no file yet.
std::optional<std::string> SameFileAs(const std::filesystem::path& path,
                                      const std::filesystem::path& folder,
                                      std::span<const char* const> names);

// Whether the window refuses to write `path`, because it is one of the data files of its folder
// or its snapshot; it has then said so in an error box.
bool RefusesOwnFile(const Section& section, Outside& outside, const std::filesystem::path& path);

}  // namespace terravel
