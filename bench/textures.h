// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace terravel::bench {

// The width of the program's own section, set by its base layer texture.
int ProgramWidth();

// Writes the program's seven textures into `folder`, the three layers repeated side by side
// over `width` columns: a teacher's wider picture keeps the look, and the density of beds and
// edges, of the program's own.
void WriteProgramTextures(const std::filesystem::path& folder, int width);

}  // namespace terravel::bench
