// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Geo1.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/texts.h"
#include "platform/translation.h"
#include "shell/ok_glyph.h"
#include "shell/placement.h"

namespace terravel {

RadioGroup::RadioGroup(const QStringList& items, QWidget* parent) : QGroupBox(parent) {
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* item = new QRadioButton(items[i], this);
    item->setFocusPolicy(Qt::FocusPolicy(item->focusPolicy() & ~Qt::TabFocus));
    buttons_.addButton(item, i);
    layout->addWidget(item);
  }
  // Tab reaches the group on its selected item alone; from there the arrow keys move the
  // selection with the focus.
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    QAbstractButton* item = buttons_.button(id);
    const Qt::FocusPolicy policy = item->focusPolicy();
    item->setFocusPolicy(checked ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                 : Qt::FocusPolicy(policy & ~Qt::TabFocus));
  });
}

void RadioGroup::FocusSelection() {
  if (QAbstractButton* item = buttons_.checkedButton()) item->setFocus(Qt::TabFocusReason);
}

void RadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* item = buttons_.button(index)) item->setChecked(true);
}

void RadioGroup::SetTexts(const QStringList& items) {
  for (int i = 0; i < items.size(); ++i) Item(i)->setText(items[i]);
}

QRadioButton* RadioGroup::Item(int index) const {
  return static_cast<QRadioButton*>(buttons_.button(index));
}

QCheckBox* RadioGroup::AddCheckBox(const QString& text) {
  auto* box = new QCheckBox(text, this);
  // Ticked by its letter or a click, without taking the focus: Tab keeps going between the
  // choice and OK, and the arrows keep moving the choice, as where there is no box.
  box->setFocusPolicy(Qt::NoFocus);
  layout()->addWidget(box);
  return box;
}

TGeologie1::TGeologie1(QWidget* parent) : QDialog(parent, kFixedDialogFrame) {
  setFixedSize(222, 160);

  OKBtn = new QPushButton(OkGlyph(), "", this);
  OKBtn->setGeometry(8, 120, 209, 34);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

  // Both groups fill the top of the dialog across its whole width; one at a time is shown.
  OptGroup = new RadioGroup({"", "", ""}, this);
  OptGroup->setGeometry(0, 0, 222, 113);
  OptGroup->SetItemIndex(1);
  GranGroup = new RadioGroup({"", ""}, this);
  GranGroup->setGeometry(0, 0, 222, 113);
  GranGroup->SetItemIndex(1);
  GranGroup->hide();
  AureoleBox = GranGroup->AddCheckBox("");
  FilonGroup = new RadioGroup({"", "", ""}, this);
  FilonGroup->setGeometry(0, 0, 222, 113);
  FilonGroup->SetItemIndex(2);
  FilonGroup->layout()->setSpacing(0);
  LargeBox = FilonGroup->AddCheckBox("");
  FilonGroup->hide();

  setTabOrder(OKBtn, OptGroup);
  setTabOrder(OptGroup, GranGroup);
  setTabOrder(GranGroup, FilonGroup);
  Retranslate();
}

void TGeologie1::Retranslate() {
  setWindowTitle(Tr("Options"));
  OKBtn->setText(Text(TextId::kOk));
  OptGroup->SetTexts(
      {Tr("  Amplitude faible"), Tr("  Amplitude moyenne"), Tr("  Amplitude forte")});
  GranGroup->SetTexts({Tr("  Position centrée"), Tr("  Position décalée")});
  AureoleBox->setText(Tr("  &Avec auréole"));
  FilonGroup->SetTexts({Tr("  Filon à gauche"), Tr("  Filon centré"), Tr("  Filon à droite")});
  LargeBox->setText(Tr("  Filon &large"));
}

int TGeologie1::DemandeAmplitude() {
  return AskWith(OptGroup);
}

int TGeologie1::DemandePosition() {
  return AskWith(GranGroup);
}

int TGeologie1::DemandePlaceFilon() {
  return AskWith(FilonGroup);
}

int TGeologie1::AskWith(RadioGroup* group) {
  // 1. The group asked shown, the others hidden.
  for (RadioGroup* each : {OptGroup, GranGroup, FilonGroup}) {
    each->setVisible(each == group);
  }
  // 2. The result is not looked at: closing through the system menu counts as much as OK.
  exec();
  // 3. The chosen item.
  return group->ItemIndex();
}

void TGeologie1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  // The focus opens on the choice shown selected, so that Enter applies what is seen.
  for (RadioGroup* group : {OptGroup, GranGroup, FilonGroup}) {
    if (!group->isHidden()) {
      group->FocusSelection();
      break;
    }
  }
}

}  // namespace terravel
