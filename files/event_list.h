#pragma once

#include "section/outside.h"
#include "section/section.h"

// Event lists are line lists (platform/line_list.h): one event label a line, code page 1252.
namespace terravel {

// What a list that cannot be loaded shows.
constexpr char kChargementImpossible[] = "Chargement impossible";

// Rebuilds the picture from the history: entries 1 to n - 1, in order, each recognised label
// running its operation directly, with no sound, snapshot or question; entry 0 stands for the
// base layer already there. Unknown labels and refused events are passed over. An operation's
// failure ends the replay at that entry.
void Rejouer(Section& section);

// "Sauver sous ...": the history written to the list chosen in the save dialog; one of the
// program's own files is refused with an error box, and nothing is written.
void Sauver1Click(Section& section, Outside& outside);
// "Charger": the section reset, the history replaced by the list chosen in the open dialog,
// then replayed.
void Charger1Click(Section& section, Outside& outside);

}  // namespace terravel
