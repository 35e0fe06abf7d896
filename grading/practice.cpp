// SPDX-License-Identifier: GPL-3.0-or-later
#include "grading/practice.h"
#include "platform/translation.h"

namespace terravel {

// Draws practice exercises and measures a section against a model. DrawExerciseFrom stores the
// replayed answer as the key, which CompareWithModel later grades the section's history against;
// both replay on reset copies, so the caller's section keeps its history and picture.
std::string ExerciseTitle(const Exercise& exercise) {
  return Filled(Tr("Exercice n° %1, niveau %2"),
                {std::to_string(exercise.seed), Tr(LevelName(exercise.level))});
}

std::string ExerciseIntroduction(const Exercise& exercise) {
  return ExerciseTitle(exercise) + ".\n" +
         Tr("Gardez le bouton gauche enfoncé sur la coupe pour voir le modèle, puis refaites-le "
            "avec les boutons.");
}

Exercise DrawExerciseFrom(const Section& section, std::uint32_t seed, Level level) {
  Exercise exercise;
  exercise.seed = seed;
  exercise.level = level;
  Section drawing = section.ResetCopy();
  exercise.answer = DrawExercise(drawing, seed, level, DefaultEventCount(level));
  // Replayed on a second reset copy, because `drawing` already carries the drawn history and its
  // picture.
  exercise.key = Replay(section.ResetCopy(), exercise.answer, true);
  return exercise;
}

Attempt CompareWithModel(const Section& section, const Bitmap& model, const Exercise* exercise) {
  const Bitmap& picture = section.Observe.Picture();
  Attempt attempt;
  attempt.comparison = Compare(model, picture);
  // The first picture is the one shown in pale grey: the section here, whereas GradeList puts the
  // model first.
  attempt.differences = DifferencePicture(picture, model);
  if (exercise != nullptr) {
    attempt.chronology =
        GradeChronology(exercise->key, Replay(section.ResetCopy(), section.history, false));
  }
  return attempt;
}

}  // namespace terravel
