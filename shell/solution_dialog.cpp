// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/solution_dialog.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/texts.h"
#include "shell/ok_glyph.h"

namespace terravel {

// Shows the HTML it is given in a read-only browser above a right-aligned OK button, which closes
// the dialog as accepted; the dialog owns both widgets through Qt's parent links.
SolutionDialog::SolutionDialog(const std::string& html, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text(TextId::kSolutionTitle));
  resize(480, 420);
  auto* layout = new QVBoxLayout(this);
  Liste = new QTextBrowser(this);
  Liste->setHtml(QString::fromStdString(html));
  layout->addWidget(Liste);
  OKBtn = new QPushButton(OkGlyph(), Text(TextId::kOk), this);
  // Enter presses this button, so the keyboard alone can close the dialog.
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(OKBtn, 0, Qt::AlignRight);
}

}  // namespace terravel
