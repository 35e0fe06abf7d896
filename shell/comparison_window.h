// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "app/session.h"
#include "platform/bitmap.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace terravel {

class PictureView;

// "Comparer au modèle": how close the section is to the model, and where it departs from it.
// Modeless and resizable; Escape or its button closes it. It opens beside the main window the
// first time, then where the pupil left it.
class ComparisonWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ComparisonWindow(QWidget* parent);
  // Its own texts in the language of the run; Present gives those of the attempt.
  void Retranslate();

  // The session's last attempt: the mark and the feedback by step when the model is the
  // exercise's; without a model, that one is needed first.
  void Present(const Session& session);
  // Shown and brought forward; beside the main window the first time.
  void Open();

  QScrollArea* Contenu;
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
  void Closed();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void PlaceBesideParent();
  bool placed_ = false;
  // The picture `Ecarts` shows, the window's own: the session replaces its attempt as it likes.
  Bitmap differences_;
};

}  // namespace terravel
