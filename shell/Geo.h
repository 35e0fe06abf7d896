// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QObject>
#include <array>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/session.h"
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

  const Section& Model() const { return session_.Model(); }
  Session& TheSession() { return session_; }
  QtOutside& OutsideWorld() { return outside_; }
  // The exercise the pupil works on; none otherwise.
  const Exercise* ModelExercise() const { return session_.ModelExercise(); }
  // The button or menu item of a command: a QPushButton or a QAction.
  QObject* Control(CommandId id) const;

  // What the commands ask of the window beyond the model (see WindowOutside).
  void ShowStateSoFar();
  void ShowComparison();
  void ShowHelp();
  void ShowAbout();
  // Every text of the window, its menus and its boxes, and Qt's own, in the language of the run.
  void Retranslate();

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
  // The events, the five of the buttons and those without one.
  QMenu* Evenements1;
  QMenu* Options1;
  QAction* Standard1;
  QAction* Dialogue1;
  QAction* Langue1;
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
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildForm();
  void BuildMenu();
  void FormCreate();
  void PlaceWindow();
  void PlaceOnceTheFrameIsKnown();

  void ObserveMouseDown(Qt::MouseButton button);
  void ObserveMouseUp();
  void ObserveSpaceDown();
  void ObserveSpaceUp();
  void ShowStep(int index);

  // A command of the table, run by the session; then the window shows the session again.
  void Run(CommandId id);
  // The list box, the undo button and the picture, from the model.
  void ShowHistoryAndPicture();
  // The picture, or the step of the history shown instead, at the section's size.
  void ShowPicture();
  // The list box and the undo button.
  void ShowHistory();
  // All the window shows of the session: the history, the pictures, the menus' states, the
  // comparison.
  void Refresh();
  // The same but the section's picture.
  void RefreshAllButPicture();

  Session session_;
  QtOutside outside_;
  HelpViewer& help_;
  TAboutBox* AboutBox_ = nullptr;
  bool placed_with_frame_ = false;
  unsigned model_shown_ = 0;
  std::array<QObject*, kCommandCount> controls_{};
  // Every item of the menus, with the command it runs; named after its element.
  std::vector<std::pair<CommandId, QAction*>> menu_items_;
};

}  // namespace terravel
