// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "grading/practice.h"
#include "section/outside.h"

namespace terravel {

// What the window's own commands need beyond the outside world of the event commands: the
// boxes and windows of the front end. Texts are UTF-8.
class WindowOutside : public Outside {
 public:
  // Before a box, the front end shows the window as the command has left it so far (the
  // history, the undo button and the picture), so that what the box speaks of is in sight.
  virtual void ShowStateSoFar() = 0;
  // "Nouvel exercice...": the level chosen, its index in kLevels (0 facile ... 3 expert); nothing
  // when the box is cancelled or closed.
  virtual std::optional<int> DemandeNiveau() = 0;
  // What the pupil is told once `exercise` is drawn: `message` in an information box; the page
  // adds the link that opens the same exercise.
  virtual void ExerciseDrawn([[maybe_unused]] const Exercise& exercise,
                             const std::string& message) {
    InformationBox(message);
  }
  // A question with the buttons Oui and Non, Non the default: true for Oui.
  virtual bool Question(const std::string& caption, const std::string& text) = 0;
  // The solution of the exercise (rich text), in its own box, until it is closed.
  virtual void ShowSolution(const std::string& html) = 0;
  // The comparison window opened, or brought forward; it shows the session's last attempt.
  virtual void ShowComparison() = 0;
  virtual void ShowHelp() = 0;
  // "Langue / Language": the language of the run has changed; the front end shows its texts
  // again in it.
  virtual void LanguageChanged() = 0;
  virtual void ShowAbout() = 0;
  // "Quitter": the main window closes.
  virtual void CloseWindow() = 0;
};

}  // namespace terravel
