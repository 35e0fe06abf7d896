// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "section/section.h"

namespace terravel {

// How hard an exercise is: which events it draws from, and how many by default.
enum class Level { kEasy, kMedium, kHard };

// The name of a level, as the batch tool's --niveau takes it: "facile", "moyen", "difficile".
const char* LevelName(Level level);
// The level of that name; nothing for any other word.
std::optional<Level> ParseLevel(std::string_view word);
int DefaultEventCount(Level level);

// The most events an exercise draws: beyond that a section is folded and planed out of reading.
constexpr int kMaxEventCount = 99;

// The draws an exercise tries before it gives up.
constexpr int kMaxDraws = 200;

// Draws a history of `count` events after the base layer on `section`, freshly reset, the same
// for the same seed on every machine. Each event is drawn only among those that would change the
// section as it stands, so every line of the answer does something when replayed. A draw is kept
// only when it is worth giving:
// - its rock covers at least a third of the picture;
// - every event shows in the final picture: leaving it out changes at least 1 % of its pixels;
// - no two events of different labels can be exchanged: the answer with any two of them
//   exchanged gives another final picture, so the pupil's order is the key's;
// - at the easy level it holds an event other than a sedimentation, at the medium and hard
//   levels a pluton.
// Otherwise the generator draws again from the same sequence, up to kMaxDraws times, so that the
// first draw that meets the rules is the exercise. Returns the answer, "Sédimentation" for the
// base layer first; `section` is left with it as its history and its picture as the picture.
// Throws Error, in French, when no draw is worth giving.
std::vector<std::string> DrawExercise(Section& section, std::uint32_t seed, Level level, int count);

}  // namespace terravel
