// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grading/chronology.h"
#include "grading/comparison.h"
#include "grading/exercise.h"
#include "platform/bitmap.h"
#include "section/section.h"

// Practice in the window: an exercise drawn from the textures in memory, and the pupil's section
// measured against the model as the section is built.
namespace terravel {

// An exercise: its answer, and the answer replayed as the grading takes it (Replay), whose
// final picture is the model.
struct Exercise {
  std::uint32_t seed = 0;
  Level level = Level::kMedium;
  std::vector<std::string> answer;
  ReplayedList key;

  const Bitmap& Model() const { return key.final_picture; }
};

// How the window, the page and their dialogs name an exercise: "Exercice n° 42, niveau moyen".
std::string ExerciseTitle(const Exercise& exercise);
// What the pupil is told when an exercise has just been drawn.
std::string ExerciseIntroduction(const Exercise& exercise);

// The exercise that `terravel-lot exercice --graine seed --niveau level` draws, with the
// level's number of events, from the textures `section` holds; `section` is left as it is.
// Throws Error when no event can change the section any more.
Exercise DrawExerciseFrom(const Section& section, std::uint32_t seed, Level level);

// Where the section stands against the model.
struct Attempt {
  // The model against the section, as `terravel-lot comparer` measures them.
  Comparison comparison;
  // The section in pale grey, what departs from the model in red (DifferencePicture).
  Bitmap differences;
  // When the model is the exercise's: the history graded against its answer.
  std::optional<Chronology> chronology;
};

// The section's picture against `model`; with `exercise`, whose model it is, the history
// graded against the answer too, replayed from the textures in memory. Throws Error when the
// picture of the differences would be too large or the history too long to grade.
Attempt CompareWithModel(const Section& section, const Bitmap& model, const Exercise* exercise);

}  // namespace terravel
