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
enum class Level { kEasy, kMedium, kHard, kExpert };
// Every level, easiest first, as the boxes that choose one list them.
inline constexpr Level kLevels[] = {Level::kEasy, Level::kMedium, Level::kHard, Level::kExpert};

// The name of a level, as the batch tool's --niveau takes it: "facile", "moyen", "difficile",
// "expert".
const char* LevelName(Level level);
// The names of every level, for a message: "facile, moyen, difficile ou expert".
std::string LevelNames();
// Whether the events of `level` come with their options (faible, forte, centré...), which the
// window asks in its Dialogue mode only.
bool WithOptions(Level level);
// The level of that name; nothing for any other word.
std::optional<Level> ParseLevel(std::string_view word);
int DefaultEventCount(Level level);

// The fewest events an exercise draws, at every level: with the program's textures, one or two
// events after the base layer raise its rock to a third of the picture only when they are all
// sedimentations, with neither a pluton nor another event.
constexpr int kMinEventCount = 3;
// The most events an exercise draws at `level`, set where drawing one came to take about half a
// second on average. Measured over seeds 1 to 1000 with the program's textures in the release
// build: every count from kMinEventCount up to it was drawn, none needing more than a quarter of
// kMaxDraws. The time grows with each event, and with more events a draw meets the rules ever
// more rarely: at 40 events, seven seeds in ten find no medium or hard exercise in kMaxDraws
// draws.
// The expert level, which tries more events at each step, was measured over seeds 1 to 20 only.
// Since most events tell whether they change a picture without being replayed, the most events
// of each level take 0.1 to 0.25 s on average over seeds 1 to 20 (the benchmark "exercice").
int MaxEventCount(Level level);
// The range of `level` in French: "Au niveau moyen, un exercice compte de 3 à 24 événements."
std::string EventCountRange(Level level);

// The draws an exercise tries before it gives up: about five times the most that any count of
// a level's range needed over seeds 1 to 1000.
constexpr int kMaxDraws = 1000;

// Draws a history of `count` events after the base layer on `section`, freshly reset, the same
// for the same seed on every machine. Each event is drawn only among those that would change the
// section as it stands, so every line of the answer does something when replayed. A draw is kept
// only when it is worth giving:
// - its rock (any colour but the background) covers at least a third of the picture;
// - every event shows: the answer replayed without it ends on a picture that differs from the
//   final picture on at least 1 % of the picture's pixels;
// - it has one answer, as far as exchanging two events goes: the answer with any two events of
//   different labels exchanged, adjacent or not, replays to another final picture;
// - at the easy level it holds an event other than a sedimentation; at the medium and hard
//   levels, a pluton; at the expert level, an event that no other level draws.
// Otherwise the generator draws again, going on with the same sequence of numbers, up to
// kMaxDraws times; the first draw that meets every rule is the exercise. Returns the answer,
// "Sédimentation" for the base layer first; `section` is left with it as its history and its
// picture as the picture. Throws Error, in French, at once when `count` is outside
// kMinEventCount to MaxEventCount(level) (the message is EventCountRange(level)), and when no
// draw is worth giving; `section` then keeps its reset picture.
std::vector<std::string> DrawExercise(Section& section, std::uint32_t seed, Level level, int count);

}  // namespace terravel
