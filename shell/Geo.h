// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <filesystem>
#include <optional>

#include "grading/practice.h"
#include "section/outside.h"
#include "section/section.h"
#include "shell/qt_outside.h"

class QAction;
class QFrame;
class QListWidget;
class QMenu;
class QPushButton;

namespace terravel {

class ComparisonWindow;
class ExerciseDialog;
class HelpViewer;
class PictureView;
class StepView;
class TAboutBox;
class TGeologie1;

// The main window `GEOLOGIE`: the cross-section, the event buttons, the history and the menu.
// Every control keeps the position it is given, whatever the window's size.
class TGEOLOGIE : public QMainWindow {
  Q_OBJECT

 public:
  // Data files are looked up, and the snapshot written, in `folder`.
  explicit TGEOLOGIE(HelpViewer& help, std::filesystem::path folder = ".");
  ~TGEOLOGIE() override;

  // The two dialogs, created after the main window.
  void SetDialogs(TGeologie1& Geologie1, TAboutBox& AboutBox);

  // "Charger" on the list `name`, without the open dialog: the start of a program given a list.
  void ChargerListe(const std::filesystem::path& name);

  const Section& Model() const { return section_; }
  QtOutside& OutsideWorld() { return outside_; }
  // The exercise last drawn in the window, while it is the model; none otherwise.
  const Exercise* ModelExercise() const;

  QFrame* Bevel1;
  PictureView* Observe;
  PictureView* Modele;
  QPushButton* Sedim;
  QPushButton* Plissa;
  QPushButton* Casse;
  QPushButton* Nivele;
  QPushButton* Granite;
  QListWidget* ListBox1;
  QPushButton* Annuler;
  QPushButton* Efface;

  QMenu* Fichier1;
  QAction* Charger1;
  QAction* Sauver1;
  QAction* ExporterImage1;
  QAction* Importermodle1;
  QAction* Quitter1;
  QMenu* Options1;
  QAction* Standard1;
  QAction* Dialogue1;
  QMenu* Exercice1;
  QAction* Nouvelexercice1;
  QAction* Compareraumodle1;
  QAction* Voirlasolution1;
  QMenu* N1;
  QAction* Aide1;
  QAction* Apropos1;

  // The history step by step, shown in `Observe`.
  StepView* Etapes;
  // The dialog of "Nouvel exercice..." and the window of "Comparer au modèle".
  ExerciseDialog* NouvelExercice;
  ComparisonWindow* Comparaison;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildForm();
  void BuildMenu();
  void FormCreate();
  void PlaceWindow();
  void PlaceOnceTheFrameIsKnown();

  void Quitter1Click();
  void Aide1Click();
  void Apropos1Click();
  void Standard1Click();
  void Dialogue1Click();
  void Nouvelexercice1Click();
  void Compareraumodle1Click();
  void Voirlasolution1Click();
  void ObserveMouseDown(Qt::MouseButton button);
  void ObserveMouseUp();
  void ObserveSpaceDown();
  void ObserveSpaceUp();

  // A command of the model, inside the general error report; then the model is shown again.
  void Command(void (*handler)(Section&, Outside&));
  // The list box, the undo button and the two pictures, from the model.
  void Refresh();

  Section section_;
  QtOutside outside_;
  HelpViewer& help_;
  TAboutBox* AboutBox_ = nullptr;
  bool placed_with_frame_ = false;
  std::optional<Exercise> exercise_;
  // Once its solution has been seen.
  bool exercise_over_ = false;
};

}  // namespace terravel
