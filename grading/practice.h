// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grading/comparison.h"
#include "grading/exercise.h"
#include "grading/feedback.h"
#include "platform/bitmap.h"
#include "section/section.h"

// Practice in the window: an exercise drawn from the textures in memory, and the pupil's section
// measured against the model as the section is built.
namespace terravel {

// An exercise: the answer and the picture of each of its steps, the last being the model.
struct Exercise {
  std::uint32_t seed = 0;
  Level level = Level::kMedium;
  std::vector<std::string> answer;
  std::vector<Bitmap> answer_steps;

  const Bitmap& Model() const { return answer_steps.back(); }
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
  // When the model is the exercise's: how far the history follows its answer.
  std::optional<StepFeedback> feedback;
};

// The section's picture against `model`; with `exercise`, whose model it is, the history
// against the answer too, replayed from the textures in memory. Throws Error when the picture
// of the differences would be too large.
Attempt CompareWithModel(const Section& section, const Bitmap& model, const Exercise* exercise);

}  // namespace terravel
