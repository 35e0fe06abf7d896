// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/comparison_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <initializer_list>

#include "app/texts.h"
#include "shell/picture_view.h"

namespace terravel {
namespace {

QLabel* WrappedLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QFont BoldFont(const QWidget& widget, int pixels) {
  QFont font = widget.font();
  font.setPixelSize(pixels);
  font.setBold(true);
  return font;
}

}  // namespace

ComparisonWindow::ComparisonWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text(TextId::kComparisonTitle));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  Exercice = WrappedLabel(this);
  Note = new QLabel(this);
  Note->setFont(BoldFont(*Note, 32));
  Ressemblance = new QLabel(this);
  Ressemblance->setFont(BoldFont(*Ressemblance, 20));
  Identique = new QLabel(Text(TextId::kIdentical), this);
  Identique->setFont(BoldFont(*Identique, 20));
  Identique->setStyleSheet("QLabel { color: #1a7a1a; }");

  // The picture of the differences takes the room the window is given, and scrolls beyond.
  Zone = new QScrollArea(this);
  Ecarts = new PictureView(Zone);
  Ecarts->setAccessibleName("Image des écarts avec le modèle");
  Zone->setWidget(Ecarts);
  Zone->setWidgetResizable(false);
  Zone->setMinimumSize(120, 80);
  Legende = WrappedLabel(this);
  Legende->setText(Text(TextId::kLegend));
  Etapes = WrappedLabel(this);
  // Each sentence that names a step opens it in the step view.
  Etapes->setTextFormat(Qt::RichText);
  Etapes->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(Etapes, &QLabel::linkActivated, this,
          [this](const QString& link) { emit StepAsked(link.toInt() - 1); });
  SansModele = WrappedLabel(this);
  SansModele->setText(Text(TextId::kNoModel));
  SansModele->setMinimumWidth(360);

  Fermer = new QPushButton(Text(TextId::kClose), this);
  Fermer->setDefault(true);
  connect(Fermer, &QPushButton::clicked, this, &QDialog::close);

  for (QWidget* part : std::initializer_list<QWidget*>{Exercice, Note, Ressemblance, Identique}) {
    layout->addWidget(part);
  }
  layout->addWidget(Zone, 1);
  for (QWidget* part : std::initializer_list<QWidget*>{Legende, Etapes, SansModele}) {
    layout->addWidget(part);
  }
  layout->addStretch(0);
  layout->addWidget(Fermer, 0, Qt::AlignRight);
}

void ComparisonWindow::Present(const Session& session) {
  const std::optional<Attempt>& attempt = session.LastAttempt();
  const Exercise* exercise = session.ModelExercise();
  const Chronology* chronology = attempt && attempt->chronology ? &*attempt->chronology : nullptr;
  SansModele->setVisible(!attempt);
  for (QWidget* part : std::initializer_list<QWidget*>{Ressemblance, Zone, Legende}) {
    part->setVisible(attempt.has_value());
  }
  Exercice->setVisible(exercise != nullptr);
  if (exercise != nullptr) Exercice->setText(QString::fromStdString(ExerciseTitle(*exercise)));
  Identique->setVisible(attempt && attempt->comparison.Identical());
  Note->setVisible(chronology != nullptr);
  Etapes->setVisible(chronology != nullptr);
  if (!attempt) return;
  Ressemblance->setText(QString::fromStdString(ResemblanceLine(attempt->comparison)));
  Ecarts->SetPicture(attempt->differences);
  Ecarts->resize(attempt->differences.Width(), attempt->differences.Height());
  if (chronology == nullptr) return;
  Note->setText(QString::fromStdString(MarkLine(*chronology)));
  Etapes->setText(QString::fromStdString(SentencesHtml(*chronology)));
}

void ComparisonWindow::Open() {
  if (!placed_) PlaceBesideParent();
  show();
  raise();
  activateWindow();
}

// Its size within the screen's free area, the picture whole where there is room; then on the
// side of the main window where it fits (right, left, below), over it only on a screen too
// small for either.
void ComparisonWindow::PlaceBesideParent() {
  placed_ = true;
  const QWidget* main = parentWidget();
  const QScreen* screen = main != nullptr ? main->screen() : this->screen();
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  const int frame = 2 * Zone->frameWidth();
  Zone->setMinimumSize(Ecarts->size().boundedTo(QSize(800, 500)) + QSize(frame, frame));
  adjustSize();
  Zone->setMinimumSize(120, 80);
  const QSize outer_extra = frameGeometry().size() - size();
  QSize wanted = size().boundedTo(free.size() - outer_extra);
  resize(wanted);
  const QSize outer = wanted + outer_extra;
  if (main == nullptr) return;
  const QRect beside = main->frameGeometry();
  QPoint origin;
  if (beside.right() + 1 + outer.width() <= free.right() + 1) {
    origin = {beside.right() + 1, beside.top()};
  } else if (beside.left() - outer.width() >= free.left()) {
    origin = {beside.left() - outer.width(), beside.top()};
  } else if (beside.bottom() + 1 + outer.height() <= free.bottom() + 1) {
    origin = {beside.left(), beside.bottom() + 1};
  } else {
    origin = {free.right() + 1 - outer.width(), free.top()};
  }
  origin.setY(
      std::clamp(origin.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
  origin.setX(
      std::clamp(origin.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())));
  move(origin);
}

void ComparisonWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  emit Closed();
}

}  // namespace terravel
