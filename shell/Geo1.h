// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace terravel {

// A group of radio buttons, one per item, of which one is selected.
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QStringList& items, QWidget* parent);
  // The items' texts, in their order.
  void SetTexts(const QStringList& items);

  // The selected item, counted from 0; -1 when none is.
  int ItemIndex() const { return buttons_.checkedId(); }
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const;
  // A box to tick under the items, outside their choice of one; `text` holds its letter.
  QCheckBox* AddCheckBox(const QString& text);
  // Gives the focus to the selected item.
  void FocusSelection();

 private:
  QButtonGroup buttons_;
};

// The options dialog `Geologie1`: asks for an amplitude, for the pluton's position and aureole,
// or for the dyke's place and width, and keeps every choice from one use to the next for the
// whole run.
class TGeologie1 : public QDialog {
  Q_OBJECT

 public:
  explicit TGeologie1(QWidget* parent);
  // Its texts in the language of the run.
  void Retranslate();

  RadioGroup* OptGroup;
  RadioGroup* GranGroup;
  // The aureole, ticked under the pluton's position; the dyke's place, and its width ticked
  // under it.
  QCheckBox* AureoleBox;
  RadioGroup* FilonGroup;
  QCheckBox* LargeBox;
  QPushButton* OKBtn;

  // The amplitude choice: 0 faible, 1 moyenne, 2 forte; whichever way the dialog was closed.
  int DemandeAmplitude();
  // The position choice: 0 centrée, 1 décalée; likewise.
  int DemandePosition();
  // The dyke's place: 0 à gauche, 1 centré, 2 à droite; likewise.
  int DemandePlaceFilon();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Shows `group` alone above the OK button, modally; its selection, whichever way the dialog
  // was closed.
  int AskWith(RadioGroup* group);
};

}  // namespace terravel
