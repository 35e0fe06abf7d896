// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/exercise_dialog.h"

#include <QPushButton>

#include "app/texts.h"
#include "shell/Geo1.h"
#include "shell/ok_glyph.h"
#include "shell/placement.h"

namespace terravel {

// Asks for a level in a fixed-size modal dialog. The constructor creates the widgets without
// captions and calls Retranslate last, because that fills in the texts of widgets that must
// already exist. DemandeNiveau runs the dialog and reads the group's selection once OK is pressed;
// each showing centres it again and puts the focus on the selection.
ExerciseDialog::ExerciseDialog(QWidget* parent) : QDialog(parent, kFixedDialogFrame) {
  // The options dialog's size, with room for a fourth level.
  setFixedSize(222, 186);

  NiveauGroup = new RadioGroup({"", "", "", ""}, this);
  // The buttons' margin around the group too.
  NiveauGroup->setGeometry(8, 4, 209, 135);
  NiveauGroup->SetItemIndex(1);

  OKBtn = new QPushButton(OkGlyph(), "", this);
  OKBtn->setGeometry(8, 146, 101, 34);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  AnnulerBtn = new QPushButton(this);
  // Ends at 116 + 101 = 217, level with the group's right edge (8 + 209).
  AnnulerBtn->setGeometry(116, 146, 101, 34);
  connect(AnnulerBtn, &QPushButton::clicked, this, &QDialog::reject);

  setTabOrder(NiveauGroup, OKBtn);
  setTabOrder(OKBtn, AnnulerBtn);
  Retranslate();
}

void ExerciseDialog::Retranslate() {
  setWindowTitle(Text(TextId::kLevelTitle));
  // This order sets the index DemandeNiveau returns: easy is 0, expert 3.
  NiveauGroup->SetTexts({Text(TextId::kLevelEasy), Text(TextId::kLevelMedium),
                         Text(TextId::kLevelHard), Text(TextId::kLevelExpert)});
  NiveauGroup->setTitle(Text(TextId::kLevelGroup));
  OKBtn->setText(Text(TextId::kOk));
  AnnulerBtn->setText(Text(TextId::kCancel));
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
