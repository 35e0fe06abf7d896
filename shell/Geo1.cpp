// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Geo1.h"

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

  setTabOrder(OKBtn, OptGroup);
  setTabOrder(OptGroup, GranGroup);
  Retranslate();
}

void TGeologie1::Retranslate() {
  setWindowTitle(Tr("Options"));
  OKBtn->setText(Text(TextId::kOk));
  OptGroup->SetTexts(
      {Tr("  Amplitude faible"), Tr("  Amplitude moyenne"), Tr("  Amplitude forte")});
  GranGroup->SetTexts({Tr("  Position centrée"), Tr("  Position décalée")});
}

int TGeologie1::DemandeAmplitude() {
  // 1. The amplitude choice shown, the position hidden.
  OptGroup->show();
  GranGroup->hide();
  // 2. The result is not looked at: closing through the system menu counts as much as OK.
  exec();
  // 3. The chosen item.
  return OptGroup->ItemIndex();
}

int TGeologie1::DemandePosition() {
  OptGroup->hide();
  GranGroup->show();
  exec();
  return GranGroup->ItemIndex();
}

void TGeologie1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  // The focus opens on the choice shown selected, so that Enter applies what is seen.
  (OptGroup->isVisible() ? OptGroup : GranGroup)->FocusSelection();
}

}  // namespace terravel
