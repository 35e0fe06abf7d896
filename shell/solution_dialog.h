// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "grading/practice.h"

class QPushButton;
class QTextBrowser;

namespace terravel {

// "Voir la solution": the answer's events in order, each with the principle of relative dating
// that places it.
class SolutionDialog : public QDialog {
  Q_OBJECT

 public:
  SolutionDialog(const Exercise& exercise, QWidget* parent);

  QTextBrowser* Liste;
  QPushButton* OKBtn;
};

}  // namespace terravel
