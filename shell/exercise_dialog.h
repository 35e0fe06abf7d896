// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <optional>

class QPushButton;

namespace terravel {

class RadioGroup;

// "Nouvel exercice...": asks for the level of the exercise. Made once and kept, so that the
// level chosen is offered again the next time.
class ExerciseDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ExerciseDialog(QWidget* parent);
  // Its texts in the language of the run.
  void Retranslate();

  RadioGroup* NiveauGroup;
  QPushButton* OKBtn;
  QPushButton* AnnulerBtn;

  // The level chosen, its index in kLevels (0 facile ... 3 expert); nothing when the dialog is
  // cancelled or closed.
  std::optional<int> DemandeNiveau();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace terravel
