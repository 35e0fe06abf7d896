// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <string>

class QPushButton;
class QTextBrowser;

namespace terravel {

// "Voir la solution": the answer's events in order, each with the principle of relative dating
// that places it, as the session writes them.
class SolutionDialog : public QDialog {
  Q_OBJECT

 public:
  SolutionDialog(const std::string& html, QWidget* parent);

  QTextBrowser* Liste;
  QPushButton* OKBtn;
};

}  // namespace terravel
