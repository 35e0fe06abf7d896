// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "section/section.h"
#include "tools/batch_outside.h"

namespace terravel {

// The lines of an event list read from a stream, part after part, by the rules of the list
// files. Throws Error, in French, when the stream cannot be read, the list is too long or the
// memory left cannot hold it.
std::vector<std::string> ReadLineListStream(std::istream& in);

// What "Charger" does before the picture is exported (LoadAndReplay): the section reset from the
// textures of its folder, then the history replaced by the lines `read_list` gives, and replayed.
// False when the program would have shown a message, the textures missing or the list not
// loaded; `outside` has shown it, and the picture is not to be used.
bool Rendre(Section& section, BatchOutside& outside,
            const std::function<std::vector<std::string>()>& read_list);

}  // namespace terravel
