// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "grading/practice.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace terravel {

class PictureView;

// "Comparer au modèle": how close the section is to the model, and where it departs from it.
// Modeless; Escape or its button closes it. The main window gives it the section again after
// every change while it is open.
class ComparisonWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ComparisonWindow(QWidget* parent);

  // The section against `model`, with the mark and the feedback by step when `exercise` is the
  // model's; an empty model says that one is needed first.
  void Present(const Section& section, const Bitmap& model, const Exercise* exercise);

  QLabel* Exercice;
  QLabel* Note;
  QLabel* Ressemblance;
  QLabel* Identique;
  QScrollArea* Zone;
  PictureView* Ecarts;
  QLabel* Legende;
  QLabel* Etapes;
  QLabel* SansModele;
  QPushButton* Fermer;

 signals:
  // A sentence of the feedback was clicked: the entry of the history it speaks of.
  void StepAsked(int index);
};

}  // namespace terravel
