// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/exercise_dialog.h"

#include <QPushButton>

#include "shell/Geo1.h"
#include "shell/ok_glyph.h"
#include "shell/placement.h"

namespace terravel {

ExerciseDialog::ExerciseDialog(QWidget* parent) : QDialog(parent, kFixedDialogFrame) {
  setWindowTitle("Nouvel exercice");
  setFixedSize(222, 160);

  NiveauGroup = new RadioGroup({"Facile", "Moyen", "Difficile"}, this);
  NiveauGroup->setTitle("Niveau");
  NiveauGroup->setGeometry(0, 0, 222, 113);
  NiveauGroup->SetItemIndex(1);

  OKBtn = new QPushButton(OkGlyph(), "OK", this);
  OKBtn->setGeometry(8, 120, 101, 34);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  AnnulerBtn = new QPushButton("Annuler", this);
  AnnulerBtn->setGeometry(116, 120, 101, 34);
  connect(AnnulerBtn, &QPushButton::clicked, this, &QDialog::reject);

  setTabOrder(NiveauGroup, OKBtn);
  setTabOrder(OKBtn, AnnulerBtn);
}

std::optional<int> ExerciseDialog::DemandeNiveau() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  return NiveauGroup->ItemIndex();
}

void ExerciseDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  NiveauGroup->FocusSelection();
}

}  // namespace terravel
