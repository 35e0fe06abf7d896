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
  Ressemblance = new QLabel(this);
  QFont large = Ressemblance->font();
  large.setPixelSize(32);
  large.setBold(true);
  Ressemblance->setFont(large);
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
  SansModele = WrappedLabel(this);
  SansModele->setText(
      "Il n'y a pas encore de modèle. Importez d'abord un modèle (Fichier, Importer modèle) ou "
      "tirez un exercice (Exercice, Nouvel exercice...).");
  SansModele->setMinimumWidth(360);

  Fermer = new QPushButton("Fermer", this);
  Fermer->setDefault(true);
  connect(Fermer, &QPushButton::clicked, this, &QDialog::close);

  for (QWidget* part : std::initializer_list<QWidget*>{Exercice, Ressemblance, Identique, Zone,
                                                       Legende, Etapes, SansModele}) {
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
  Etapes->setVisible(attempt.feedback.has_value());
  if (attempt.feedback) Etapes->setText(QString::fromStdString(attempt.feedback->text));
}

}  // namespace terravel
