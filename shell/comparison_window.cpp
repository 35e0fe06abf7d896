// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/comparison_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <initializer_list>

#include "shell/picture_view.h"

namespace terravel {
namespace {

// Beyond this the difference picture scrolls, so that the window fits on a small screen.
constexpr QSize kLargestZone(800, 500);

QLabel* WrappedLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

ComparisonWindow::ComparisonWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Comparer au modèle");
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  Exercice = WrappedLabel(this);
  Note = new QLabel(this);
  QFont large = Note->font();
  large.setPixelSize(32);
  large.setBold(true);
  Note->setFont(large);
  Ressemblance = new QLabel(this);
  QFont medium = Ressemblance->font();
  medium.setPixelSize(20);
  medium.setBold(true);
  Ressemblance->setFont(medium);
  Identique = new QLabel("Identique au modèle !", this);
  QFont bold = Identique->font();
  bold.setPixelSize(20);
  bold.setBold(true);
  Identique->setFont(bold);
  Identique->setStyleSheet("QLabel { color: #1a7a1a; }");

  Zone = new QScrollArea(this);
  Ecarts = new PictureView(Zone);
  Ecarts->setAccessibleName("Image des écarts avec le modèle");
  Zone->setWidget(Ecarts);
  Zone->setWidgetResizable(false);
  Legende = new QLabel("En gris, votre coupe ; en rouge, ce qui diffère du modèle.", this);
  Etapes = WrappedLabel(this);
  // Each sentence that names a step opens it in the step view.
  Etapes->setTextFormat(Qt::RichText);
  Etapes->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(Etapes, &QLabel::linkActivated, this,
          [this](const QString& link) { emit StepAsked(link.toInt() - 1); });
  SansModele = WrappedLabel(this);
  SansModele->setText(
      "Il n'y a pas encore de modèle. Importez d'abord un modèle (Fichier, Importer modèle) ou "
      "tirez un exercice (Exercice, Nouvel exercice...).");
  SansModele->setMinimumWidth(360);

  Fermer = new QPushButton("Fermer", this);
  Fermer->setDefault(true);
  connect(Fermer, &QPushButton::clicked, this, &QDialog::close);

  for (QWidget* part : std::initializer_list<QWidget*>{Exercice, Note, Ressemblance, Identique,
                                                       Zone, Legende, Etapes, SansModele}) {
    layout->addWidget(part);
  }
  layout->addWidget(Fermer, 0, Qt::AlignRight);
}

void ComparisonWindow::Present(const Section& section, const Bitmap& model,
                               const Exercise* exercise) {
  const bool has_model = !model.Empty();
  SansModele->setVisible(!has_model);
  for (QWidget* part : std::initializer_list<QWidget*>{Ressemblance, Zone, Legende}) {
    part->setVisible(has_model);
  }
  Exercice->setVisible(exercise != nullptr);
  if (exercise != nullptr) {
    Exercice->setText(QString::fromStdString(ExerciseTitle(*exercise)));
  }
  if (!has_model) {
    Note->hide();
    Identique->hide();
    Etapes->hide();
    return;
  }
  const Attempt attempt = CompareWithModel(section, model, exercise);
  Ressemblance->setText("Ressemblance : " +
                        QString::fromStdString(FormatShare(attempt.comparison)));
  Identique->setVisible(attempt.comparison.Identical());
  Ecarts->SetPicture(attempt.differences);
  Ecarts->resize(attempt.differences.Width(), attempt.differences.Height());
  const int frame = 2 * Zone->frameWidth();
  Zone->setFixedSize(Ecarts->size().boundedTo(kLargestZone) + QSize(frame, frame));
  Note->setVisible(attempt.chronology.has_value());
  Etapes->setVisible(attempt.chronology.has_value());
  if (!attempt.chronology) return;
  Note->setText(QString::fromStdString(MarkLine(*attempt.chronology)));
  QString sentences;
  for (const Sentence& sentence : attempt.chronology->sentences) {
    const QString text = QString::fromStdString(sentence.text).toHtmlEscaped();
    if (!sentences.isEmpty()) sentences += "<br>";
    sentences +=
        sentence.step ? QString("<a href=\"%1\">%2</a>").arg(*sentence.step).arg(text) : text;
  }
  Etapes->setText(sentences);
}

}  // namespace terravel
