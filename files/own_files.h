// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "section/outside.h"
#include "section/section.h"

namespace terravel {

// The help in English, beside the French GEOLOGIE.HLP.
constexpr char kEnglishHelpName[] = "GEOLOGIE-EN.HLP";

// The files the program reads from its folder by name: the seven textures first, the five
// sounds and the help in each language.
constexpr const char* kDataFileNames[] = {
    "Couche1.bmp", "Couche2.bmp",   "Couche3.bmp",  "Granit.bmp",     "Granit0.bmp",
    "Filon.bmp",   "Corneenne.bmp", "Sedime.Wav",   "Plisse.Wav",     "Casse.Wav",
    "Erode.Wav",   "Granite.Wav",   "GEOLOGIE.HLP", kEnglishHelpName,
};

// The help file of the language of the run.
const char* HelpFileName();

// The name, among `names`, of the file of `folder` that writing `path` would write over or stand
// in for: either the same existing file (the same device and inode, so that another spelling of
// the name or a link to it is caught), or a name of `folder` itself (reached by any path) that
// equals one of `names` without regard to case, even when no such file is there yet, since the
// program would read it as its own or write its own over it; a link counts by the name it leads
// to. Nothing when `path` is none of them.
std::optional<std::string> OwnFileAt(const std::filesystem::path& path,
                                     const std::filesystem::path& folder,
                                     std::span<const char* const> names);

// The program's own file of `folder`, a data file or the snapshot, that writing `path` would
// write over or stand in for, as OwnFileAt finds them.
std::optional<std::string> ProgramFileAt(const std::filesystem::path& path,
                                         const std::filesystem::path& folder);

// Whether the window refuses to write `path`, because it designates one of the data files of its
// folder or its snapshot (ProgramFileAt); it has then said so in an error box.
bool RefusesOwnFile(const Section& section, Outside& outside, const std::filesystem::path& path);

}  // namespace terravel
