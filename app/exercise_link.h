// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "grading/exercise.h"

// An exercise handed out by link: the page's address ending in "#exercice=moyen-42" opens
// exercise 42 of the medium level, as "Nouvel exercice..." draws it and as `terravel-lot
// exercice --graine 42 --niveau moyen` writes it.
namespace terravel {

struct ExerciseLink {
  Level level = Level::kMedium;
  std::uint32_t seed = 0;
};

// The number of an exercise, as `--graine` takes it: digits only, 0 to 4294967295.
std::optional<std::uint32_t> ReadSeed(std::string_view digits);

// The part of the address after '#' that opens the exercise: "exercice=moyen-42".
std::string ExerciseFragment(Level level, std::uint32_t seed);

// What the part of an address after '#' asks for: the exercise, or why it names none (French).
struct LinkRequest {
  std::optional<ExerciseLink> exercise;
  std::string error;
};
// An empty fragment asks for nothing: no exercise and no error.
LinkRequest ReadExerciseFragment(std::string_view fragment);

}  // namespace terravel
