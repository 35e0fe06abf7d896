// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/translation.h"
#include "section/outside.h"
#include "section/section.h"

// Event lists are line lists (platform/line_list.h): one event label a line, code page 1252.
namespace terravel {

// What a list that cannot be loaded shows.
constexpr const char* kLoadImpossible = Translatable("Chargement impossible");

// Rebuilds the picture from the history: entries 1 to n - 1, in order, each recognised label
// running its operation directly, with no sound, snapshot or question; entry 0 stands for the
// base layer already there. Unknown labels and refused events are passed over. An operation's
// failure ends the replay at that entry.
void Rejouer(Section& section);

// Whether `entry` is one of the labels the replay recognises, byte for byte.
bool IsEventLabel(std::string_view entry);

// An entry of the history (code page 1252) as the window shows it: an event's label in the
// language of the run, any other line as it is.
std::string LabelShown(std::string_view entry);
// A line of a list as the history keeps it: an event's label in another language of the
// catalogue ("Compression strong") becomes its French label; any other line stays as it is.
std::string FrenchLabel(std::string_view line);
// The lines of a list read, each as FrenchLabel gives it: lists typed in another language are
// kept, saved and graded in the French labels.
std::vector<std::string> FrenchLabels(std::vector<std::string> lines);
// One entry of the replay on the section as it stands, for those who follow the replay step by
// step: a recognised label runs its operation when its test passes; anything else does nothing.
void ReplayEntry(Section& section, std::string_view entry);
// The same on a picture whose TopRockRows is `top_rock_rows`, for those who try several entries
// on copies of one picture: the tests that read it take it from there.
void ReplayEntry(Section& section, std::string_view entry, std::span<const int> top_rock_rows);
// The same on `canvas` with the textures of `textures`, which is left as it is, for those who
// replay on pictures of their own: no parameter of a section is set. `top_rock_rows`: the
// picture's TopRockRows, or nothing.
void ReplayEntryOn(Canvas& canvas, const Section& textures, std::string_view entry,
                   std::span<const int> top_rock_rows = {});
// Whether ReplayEntryOn would change the picture of `canvas`, told without replaying the entry
// from what its feasibility test and its operation's own check read (SedimentationChanges,
// PlissageChanges...): false for an entry that the replay passes over or whose test refuses it;
// nothing when only the replay tells. `top_rock_rows`: the picture's TopRockRows, or nothing.
std::optional<bool> EntryChanges(const Canvas& canvas, const Section& textures,
                                 std::string_view entry, std::span<const int> top_rock_rows = {});

// The kinds of event that the labels name, options aside; a pluton with its aureole is a kind of
// its own, dated by what it bakes.
enum class EventKind {
  kSedimentation,
  kErosion,
  kCompression,
  kDistension,
  kGranite,
  kFailleInverse,
  kBasculement,
  kFilon,
  kGraniteAureole,
};
// The kind of event that a history entry names; nothing for an entry the replay passes over.
std::optional<EventKind> KindOf(std::string_view entry);

// The picture that a list of the first `count` entries of the history rebuilds, replayed from
// the textures `section` holds: nothing is read or written, no sound, no question, and
// `section` itself is left as it is.
Bitmap PictureAfter(const Section& section, std::size_t count);

// "Sauver sous ...": the history written to the list chosen in the save dialog; one of the
// program's own files is refused with an error box, and nothing is written. True once the list
// is written.
bool Sauver1Click(Section& section, Outside& outside);
// "Charger": the section reset, the history replaced by the list chosen in the open dialog,
// then replayed (LoadAndReplay). False when nothing was reset: the dialog cancelled, or a name
// it does not load.
bool Charger1Click(Section& section, Outside& outside);
// Whether the file reads as an event list, whatever its name: its first line is the base layer's
// label, which every list the window saves starts with, in any of the encodings the reader
// takes (platform/line_list.h). False for a file that cannot be read as a list.
bool HoldsEventList(const std::filesystem::path& name);
// What "Charger" does once the list is chosen: the reset, the list `name` read into the
// history, the replay. Also the start of a program given a list to open.
void ChargerListe(Section& section, Outside& outside, const std::filesystem::path& name);

// What a load does once its list is chosen, for the window and the batch tool alike: the section
// reset; the history replaced by the lines `read_list` gives, unless it gives none; then the
// replay under the busy cursor. A list that cannot be read (`read_list` throws Error) shows
// kLoadImpossible and keeps the reset's history, as an empty one does. False when the list could
// not be read.
bool LoadAndReplay(Section& section, Outside& outside,
                   const std::function<std::vector<std::string>()>& read_list);

}  // namespace terravel
