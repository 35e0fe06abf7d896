// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/comparison_window.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "app/texts.h"
#include "platform/translation.h"
#include "shell/picture_view.h"

namespace terravel {
namespace {

// Beyond this the picture of the differences scrolls within the window.
constexpr QSize kLargestZone(800, 500);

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
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  // Everything but the button scrolls when the window is made small, or the screen is.
  Contenu = new QScrollArea(this);
  Contenu->setFrameShape(QFrame::NoFrame);
  Contenu->setWidgetResizable(true);
  auto* content = new QWidget(Contenu);
  auto* parts = new QVBoxLayout(content);
  parts->setContentsMargins(0, 0, 0, 0);
  Contenu->setWidget(content);

  Exercice = WrappedLabel(content);
  Note = new QLabel(content);
  Note->setFont(BoldFont(*Note, 32));
  Ressemblance = new QLabel(content);
  Ressemblance->setFont(BoldFont(*Ressemblance, 20));
  Identique = new QLabel(content);
  Identique->setFont(BoldFont(*Identique, 20));
  Identique->setStyleSheet("QLabel { color: #1a7a1a; }");

  Zone = new QScrollArea(content);
  Ecarts = new PictureView(Zone);
  Zone->setWidget(Ecarts);
  Zone->setWidgetResizable(false);
  Legende = WrappedLabel(content);
  Etapes = WrappedLabel(content);
  // Each sentence that names a step opens it in the step view.
  Etapes->setTextFormat(Qt::RichText);
  Etapes->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(Etapes, &QLabel::linkActivated, this,
          [this](const QString& link) { emit StepAsked(link.toInt() - 1); });
  SansModele = WrappedLabel(content);

  for (QWidget* part : std::initializer_list<QWidget*>{Exercice, Note, Ressemblance, Identique,
                                                       Zone, Legende, Etapes, SansModele}) {
    parts->addWidget(part);
  }
  parts->addStretch(1);
  layout->addWidget(Contenu, 1);

  Fermer = new QPushButton(this);
  Fermer->setDefault(true);
  connect(Fermer, &QPushButton::clicked, this, &QDialog::close);
  layout->addWidget(Fermer, 0, Qt::AlignRight);
  Retranslate();
}

void ComparisonWindow::Retranslate() {
  setWindowTitle(Text(TextId::kComparisonTitle));
  Identique->setText(Text(TextId::kIdentical));
  Ecarts->setAccessibleName(Tr("Image des écarts avec le modèle"));
  Legende->setText(Text(TextId::kLegend));
  SansModele->setText(Text(TextId::kNoModel));
  Fermer->setText(Text(TextId::kClose));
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
  differences_ = attempt->differences;
  Ecarts->ShowPicture(differences_);
  Ecarts->resize(differences_.Width(), differences_.Height());
  // The whole picture where there is room, scrolled beyond.
  const int frame = 2 * Zone->frameWidth();
  Zone->setFixedSize(Ecarts->size().boundedTo(kLargestZone) + QSize(frame, frame));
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

// Its size within the screen's free area, the content whole where there is room; then on the
// side of the main window where it fits (right, left, below), over it only on a screen too
// small for either.
void ComparisonWindow::PlaceBesideParent() {
  placed_ = true;
  const QWidget* main = parentWidget();
  const QScreen* screen = main != nullptr ? main->screen() : this->screen();
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  const QSize content =
      Contenu->widget()->sizeHint() + QSize(Contenu->verticalScrollBar()->sizeHint().width(), 0);
  const QMargins margins = layout()->contentsMargins();
  QSize wanted(content.width() + margins.left() + margins.right(),
               content.height() + layout()->spacing() + Fermer->sizeHint().height() +
                   margins.top() + margins.bottom());
  // Before its first showing, its frame is taken to be the main window's.
  const QSize frame_extra = (main != nullptr ? main->frameGeometry().size() - main->size()
                                             : frameGeometry().size() - size());
  wanted = wanted.boundedTo(free.size() - frame_extra);
  resize(wanted);
  const QSize outer = wanted + frame_extra;
  if (main == nullptr) return;
  const QRect beside = main->frameGeometry();
  const int room_right = free.right() - beside.right();
  const int room_left = beside.left() - free.left();
  QPoint origin;
  if (outer.width() <= room_right) {
    origin = {beside.right() + 1, beside.top()};
  } else if (outer.width() <= room_left) {
    origin = {beside.left() - outer.width(), beside.top()};
  } else if (outer.height() <= free.bottom() - beside.bottom()) {
    origin = {beside.left(), beside.bottom() + 1};
  } else {
    // Against the screen's edge on the roomier side: over as little of the window as can be.
    origin = {room_right >= room_left ? free.right() + 1 - outer.width() : free.left(),
              beside.top()};
  }
  origin.setX(std::clamp(origin.x(), free.left(), free.right() + 1 - outer.width()));
  origin.setY(std::clamp(origin.y(), free.top(), free.bottom() + 1 - outer.height()));
  move(origin);
}

void ComparisonWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Not when the system hides it with the window, minimised: it is still open then.
  if (!event->spontaneous()) emit Closed();
}

}  // namespace terravel
