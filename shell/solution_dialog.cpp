// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/solution_dialog.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "grading/principles.h"
#include "platform/cp1252.h"
#include "shell/ok_glyph.h"

namespace terravel {
namespace {

QString SolutionHtml(const Exercise& exercise) {
  QString html = "<p>" + QString::fromStdString(ExerciseTitle(exercise)) +
                 " : les événements du plus ancien au plus récent.</p><ol>";
  for (std::size_t i = 0; i < exercise.answer.size(); ++i) {
    const std::string& entry = exercise.answer[i];
    html += "<li><b>" + QString::fromStdString(Cp1252ToUtf8(entry)).toHtmlEscaped() + "</b>";
    // The first entry stands for the base layer the section starts from.
    if (i == 0) html += " (les couches de base)";
    if (const Principle* principle = PrincipleOf(entry)) {
      html += QString("<br><i>%1.</i> %2")
                  .arg(QString::fromUtf8(principle->name), QString::fromUtf8(principle->statement));
    }
    html += "</li>";
  }
  return html + "</ol>";
}

}  // namespace

SolutionDialog::SolutionDialog(const Exercise& exercise, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Solution");
  resize(480, 420);
  auto* layout = new QVBoxLayout(this);
  Liste = new QTextBrowser(this);
  Liste->setHtml(SolutionHtml(exercise));
  layout->addWidget(Liste);
  OKBtn = new QPushButton(OkGlyph(), "OK", this);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(OKBtn, 0, Qt::AlignRight);
}

}  // namespace terravel
