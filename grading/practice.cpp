// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/practice.h"

namespace terravel {

const char* LevelName(Level level) {
  switch (level) {
    case Level::kEasy:
      return "facile";
    case Level::kMedium:
      return "moyen";
    case Level::kHard:
      break;
  }
  return "difficile";
}

Exercise DrawExerciseFrom(const Section& section, std::uint32_t seed, Level level) {
  Exercise exercise;
  exercise.seed = seed;
  exercise.level = level;
  Section drawing = section.ResetCopy();
  exercise.answer = DrawExercise(drawing, seed, level, DefaultEventCount(level));
  Section replay = section.ResetCopy();
  exercise.answer_steps = StepPictures(replay, exercise.answer);
  return exercise;
}

Attempt CompareWithModel(const Section& section, const Bitmap& model, const Exercise* exercise) {
  const Bitmap& picture = section.Observe.Picture();
  Attempt attempt;
  attempt.comparison = Compare(model, picture);
  attempt.differences = DifferencePicture(picture, model);
  if (exercise != nullptr) {
    Section replay = section.ResetCopy();
    const std::vector<Bitmap> steps = StepPictures(replay, section.history);
    attempt.feedback = FeedbackBySteps(exercise->answer_steps, steps, section.history);
  }
  return attempt;
}

}  // namespace terravel
