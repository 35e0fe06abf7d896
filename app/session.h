// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/exercise_link.h"
#include "app/window_outside.h"
#include "grading/practice.h"
#include "platform/bitmap.h"
#include "section/section.h"

namespace terravel {

// What the window holds beyond its controls: the section, the exercise drawn in it, the model,
// the step of the history shown, the comparison with the model, and whether the history is in
// a file. Both front ends run every command through `Run` and show what the session says.
class Session {
 public:
  // Data files are looked up, and the snapshot written, in `folder`.
  explicit Session(std::filesystem::path folder);

  Section& Model() { return section_; }
  const Section& Model() const { return section_; }

  // The window's creation: the reset of the section.
  void Start(WindowOutside& outside);
  // "Charger" on the list `name`, without the open dialog.
  void ChargerListe(const std::filesystem::path& name, WindowOutside& outside);

  // The command's handler inside the general error report; nothing when it is not enabled.
  void Run(CommandId id, WindowOutside& outside);
  bool Enabled(CommandId id) const;
  // Of a checkable menu item: whether it shows its check mark.
  bool Checked(CommandId id) const;
  // "Dialogue" checked in the Options menu.
  bool DialogueMode() const { return dialogue_; }

  // What "Nouvel exercice..." does once the level is chosen: `seed` numbers the exercise, as
  // `terravel-lot exercice --graine` does.
  void NewExercise(Level level, std::uint32_t seed, WindowOutside& outside);
  // The work a front end kept, taken up again: the exercise drawn again as "Nouvel exercice..."
  // draws it, without its message, then `history` loaded in place of the reset's and replayed.
  // The history comes from no file: its events count as not saved.
  void Resume(const std::vector<std::string>& history, const std::optional<ExerciseLink>& exercise,
              WindowOutside& outside);
  // The exercise drawn in the window while the pupil works on it: none once its solution is
  // seen, after "Retour début" or once another model replaces its own.
  const Exercise* ModelExercise() const;
  // Counts the changes of the model, so that a front end converts it for display only then.
  unsigned ModelChanges() const { return model_changes_; }

  // The comparison window, open from "Comparer au modèle" until the front end closes it; while
  // it is open, the attempt follows every change.
  bool ComparisonOpen() const { return comparison_open_; }
  void CloseComparison() { comparison_open_ = false; }
  // The last comparison with the model; none without a model.
  const std::optional<Attempt>& LastAttempt() const { return attempt_; }

  // The section right after entry `index` of the history, in place of the current one; an index
  // out of the history shows nothing. Only the view changes.
  void ShowStep(std::size_t index, WindowOutside& outside);
  void LeaveStep();
  const std::optional<std::size_t>& Step() const { return step_; }
  const Bitmap& StepPicture() const { return step_picture_; }
  // Rich text naming the step shown and the principle that dates it.
  std::string StepCaption() const;

  // Whether the history holds events that no file has: "Sauver sous" was not used since the
  // last change, the reset or the list loaded.
  bool Unsaved() const { return section_.history != saved_history_; }

 private:
  void Dispatch(CommandId id, WindowOutside& outside);
  void NouvelExercice(WindowOutside& outside);
  void DrawNewExercise(Level level, std::uint32_t seed, WindowOutside& outside);
  void SetExercise(Level level, std::uint32_t seed, WindowOutside& outside);
  void VoirLaSolution(WindowOutside& outside);
  void Compare();

  Section section_;
  bool dialogue_ = false;
  std::optional<Exercise> exercise_;
  bool exercise_over_ = false;
  unsigned model_changes_ = 0;
  bool comparison_open_ = false;
  std::optional<Attempt> attempt_;
  std::optional<std::size_t> step_;
  Bitmap step_picture_;
  std::vector<std::string> saved_history_;
};

}  // namespace terravel
