// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Geo.h"

#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <random>
#include <string>
#include <system_error>

#include "files/event_list.h"
#include "files/picture_files.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "section/command.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/granite.h"
#include "section/sedimentation.h"
#include "shell/Geo1.h"
#include "shell/Geo2.h"
#include "shell/accessible_menu_title.h"
#include "shell/comparison_window.h"
#include "shell/exercise_dialog.h"
#include "shell/help_viewer.h"
#include "shell/picture_view.h"
#include "shell/placement.h"
#include "shell/solution_dialog.h"
#include "shell/step_view.h"

namespace terravel {
namespace {

constexpr int kListItemHeight = 20;

class FixedItemHeight : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kListItemHeight};
  }
};

// The program's icon, from the data files beside the program; none when they are missing.
QIcon ProgramIcon(const std::filesystem::path& folder) {
  QIcon icon;
  for (const char* name : {"terravel-32.png", "terravel-128.png"}) {
    const std::filesystem::path file = FindFile(folder, name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) icon.addFile(QFile::decodeName(file.c_str()));
  }
  return icon;
}

void SetTop(QWidget* control, int top) {
  control->move(control->x(), top);
}
void SetLeft(QWidget* control, int left) {
  control->move(left, control->y());
}

}  // namespace

TGEOLOGIE::TGEOLOGIE(HelpViewer& help, std::filesystem::path folder)
    : section_(folder),
      outside_(
          *this, [this] { return Dialogue1->isChecked(); }, folder),
      help_(help) {
  BuildForm();
  BuildMenu();
  outside_.SetBeforeBox([this] {
    Annuler->setEnabled(section_.annuler_enabled);
    Annuler->repaint();
  });
  Guarded(outside_, [this] { FormCreate(); });
}

TGEOLOGIE::~TGEOLOGIE() = default;

void TGEOLOGIE::SetDialogs(TGeologie1& Geologie1, TAboutBox& AboutBox) {
  outside_.SetOptionsDialog(Geologie1);
  AboutBox_ = &AboutBox;
}

// The form as designed; `FormCreate` then imposes the positions that matter.
void TGEOLOGIE::BuildForm() {
  setWindowTitle("Terravel (spécimen d'évaluation)");
  setWindowIcon(ProgramIcon(section_.Folder()));
  auto* client = new QWidget(this);
  setCentralWidget(client);

  Bevel1 = new QFrame(client);
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bevel1->setGeometry(8, 32, 433, 393);

  Observe = new PictureView(client);
  Observe->setGeometry(48, 184, 129, 105);
  Observe->setToolTip("Garder le bouton gauche enfoncé pour voir le modèle !");
  Observe->setAccessibleName("Coupe géologique");
  Observe->setAccessibleDescription(
      "La coupe construite événement par événement. Garder la barre d'espace enfoncée pour voir "
      "le modèle.");
  // Reached by Tab, after the history; a click leaves the focus where it was.
  Observe->setFocusPolicy(Qt::TabFocus);
  connect(Observe, &PictureView::MouseDown, this, &TGEOLOGIE::ObserveMouseDown);
  connect(Observe, &PictureView::MouseUp, this, &TGEOLOGIE::ObserveMouseUp);
  connect(Observe, &PictureView::SpaceDown, this, &TGEOLOGIE::ObserveSpaceDown);

  Modele = new PictureView(client);
  Modele->setGeometry(200, 184, 129, 105);
  Modele->hide();
  // The release of a press begun on `Observe`, which the model receives while it holds the
  // mouse (see `ObserveMouseDown`).
  connect(Modele, &PictureView::MouseUp, this, &TGEOLOGIE::ObserveMouseUp);
  connect(Modele, &PictureView::SpaceUp, this, &TGEOLOGIE::ObserveSpaceUp);
  // The frame around the picture shows where the keyboard is, the picture itself staying as it
  // is drawn.
  auto show_focus = [this] {
    const bool focused = Observe->hasFocus() || Modele->hasFocus();
    Bevel1->setFrameStyle(focused ? QFrame::Box | QFrame::Plain : QFrame::Panel | QFrame::Sunken);
    Bevel1->setLineWidth(focused ? 2 : 1);
  };
  connect(Observe, &PictureView::FocusChanged, this, show_focus);
  connect(Modele, &PictureView::FocusChanged, this, show_focus);

  auto button = [client](const char* caption, int top) {
    auto* b = new QPushButton(caption, client);
    b->setGeometry(456, top, 169, 33);
    return b;
  };
  Sedim = button("Sédimentation", 8);
  Plissa = button("Compression", 48);
  Casse = button("Distension", 88);
  Nivele = button("Erosion", 128);
  Granite = button("Pluton granitique", 168);
  ListBox1 = new QListWidget(client);
  ListBox1->setGeometry(456, 216, 169, 121);
  ListBox1->setItemDelegate(new FixedItemHeight(ListBox1));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setAccessibleName("Historique des événements");
  ListBox1->setAccessibleDescription("Les événements appliqués à la coupe, du premier au dernier.");
  Annuler = button("Annuler", 352);
  Efface = button("Retour début", 392);

  Etapes = new StepView(section_, *Observe, *this);
  Etapes->Watch(*ListBox1);
  connect(Etapes, &StepView::Asked, this,
          [this](int index) { Guarded(outside_, [this, index] { Etapes->Show(index); }); });

  setTabOrder(Efface, Sedim);
  setTabOrder(Sedim, Plissa);
  setTabOrder(Plissa, Casse);
  setTabOrder(Casse, Granite);
  setTabOrder(Granite, Nivele);
  setTabOrder(Nivele, Annuler);
  setTabOrder(Annuler, ListBox1);
  setTabOrder(ListBox1, Observe);

  connect(Sedim, &QPushButton::clicked, this, [this] { Command(SedimClick); });
  connect(Plissa, &QPushButton::clicked, this, [this] { Command(PlissaClick); });
  connect(Casse, &QPushButton::clicked, this, [this] { Command(CasseClick); });
  connect(Nivele, &QPushButton::clicked, this, [this] { Command(NiveleClick); });
  connect(Granite, &QPushButton::clicked, this, [this] { Command(GraniteClick); });
  connect(Annuler, &QPushButton::clicked, this, [this] { Command(AnnulerClick); });
  connect(Efface, &QPushButton::clicked, this, [this] { Command(EffaceClick); });
}

void TGEOLOGIE::BuildMenu() {
  Fichier1 = menuBar()->addMenu("&Fichier");
  Charger1 = Fichier1->addAction("&Charger");
  Sauver1 = Fichier1->addAction("&Sauver sous ...");
  ExporterImage1 = Fichier1->addAction("&Exporter image");
  Importermodle1 = Fichier1->addAction("&Importer modèle");
  Quitter1 = Fichier1->addAction("&Quitter");
  Quitter1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  Options1 = menuBar()->addMenu("&Options");
  Standard1 = Options1->addAction("&Standard");
  Dialogue1 = Options1->addAction("&Dialogue");
  Standard1->setCheckable(true);
  Dialogue1->setCheckable(true);
  Standard1->setChecked(true);

  Exercice1 = menuBar()->addMenu("&Exercice");
  Nouvelexercice1 = Exercice1->addAction("&Nouvel exercice...");
  Compareraumodle1 = Exercice1->addAction("&Comparer au modèle");
  Voirlasolution1 = Exercice1->addAction("&Voir la solution");
  // Until an exercise is drawn in the window.
  Voirlasolution1->setEnabled(false);
  NouvelExercice = new ExerciseDialog(this);
  Comparaison = new ComparisonWindow(this);
  connect(Comparaison, &ComparisonWindow::StepAsked, this,
          [this](int index) { Guarded(outside_, [this, index] { Etapes->Show(index); }); });

  N1 = menuBar()->addMenu("?");
  N1->setAccessibleName("Aide");
  NameMenuTitle(*menuBar(), *N1->menuAction(), "Aide");
  Aide1 = N1->addAction("&Aide");
  Apropos1 = N1->addAction("A &propos...");

  connect(Charger1, &QAction::triggered, this, [this] { Command(Charger1Click); });
  connect(Sauver1, &QAction::triggered, this, [this] { Command(Sauver1Click); });
  connect(ExporterImage1, &QAction::triggered, this, [this] { Command(ExporterImage1Click); });
  connect(Importermodle1, &QAction::triggered, this, [this] {
    Command(Importermodle1Click);
    // Only an import changes the model; it is converted for display then and only then.
    Modele->SetPicture(section_.Modele);
  });
  connect(Nouvelexercice1, &QAction::triggered, this,
          [this] { Guarded(outside_, [this] { Nouvelexercice1Click(); }); });
  connect(Compareraumodle1, &QAction::triggered, this,
          [this] { Guarded(outside_, [this] { Compareraumodle1Click(); }); });
  connect(Voirlasolution1, &QAction::triggered, this,
          [this] { Guarded(outside_, [this] { Voirlasolution1Click(); }); });
  connect(Quitter1, &QAction::triggered, this,
          [this] { Guarded(outside_, [this] { Quitter1Click(); }); });
  connect(Standard1, &QAction::triggered, this,
          [this] { Guarded(outside_, [this] { Standard1Click(); }); });
  connect(Dialogue1, &QAction::triggered, this,
          [this] { Guarded(outside_, [this] { Dialogue1Click(); }); });
  connect(Aide1, &QAction::triggered, this,
          [this] { Guarded(outside_, [this] { Aide1Click(); }); });
  connect(Apropos1, &QAction::triggered, this,
          [this] { Guarded(outside_, [this] { Apropos1Click(); }); });
  // F1 as in every desktop program; the menu item shows no short-cut of its own.
  auto* help_key = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help_key, &QShortcut::activated, Aide1, &QAction::trigger);
}

void TGEOLOGIE::FormCreate() {
  // 1. The reset gives `Observe` and `Modele` their size, W x 369.
  section_.Debut(outside_);
  Refresh();
  // 2. Top first, then left.
  SetTop(Observe, 26);
  SetLeft(Observe, 24);
  SetTop(Modele, 26);
  SetLeft(Modele, 24);
  SetTop(Bevel1, 10);
  SetLeft(Bevel1, 8);
  Bevel1->resize(433, Bevel1->height());
  Bevel1->resize(Bevel1->width(), 401);
  SetTop(Sedim, 10);
  SetLeft(Sedim, 456);
  SetTop(Plissa, 50);
  SetLeft(Plissa, 456);
  SetTop(Casse, 90);
  SetLeft(Casse, 456);
  SetTop(Nivele, 130);
  SetLeft(Nivele, 456);
  SetTop(Granite, 170);
  SetLeft(Granite, 456);
  SetTop(ListBox1, 210);
  SetLeft(ListBox1, 456);
  SetTop(Annuler, 340);
  SetLeft(Annuler, 456);
  SetTop(Efface, 380);
  SetLeft(Efface, 456);
  // 3-4. Outer size, then centred on the screen.
  PlaceWindow();
}

// The outer size, frame included, then the centring on the screen.
void TGEOLOGIE::PlaceWindow() {
  SetOuterHeight(*this, 479);
  SetOuterWidth(*this, 639);
  CentreOnScreen(*this);
}

void TGEOLOGIE::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  PlaceOnceTheFrameIsKnown();
}

void TGEOLOGIE::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  PlaceOnceTheFrameIsKnown();
}

// A window manager tells the size of its frame only once the window is shown; the outer size
// and the centring are then made again, once.
void TGEOLOGIE::PlaceOnceTheFrameIsKnown() {
  if (placed_with_frame_ || !isVisible() || frameGeometry().size() == size()) return;
  placed_with_frame_ = true;
  PlaceWindow();
}

void TGEOLOGIE::Quitter1Click() {
  close();
}

void TGEOLOGIE::Aide1Click() {
  help_.OpenAtStart(*this);
}

void TGEOLOGIE::Apropos1Click() {
  AboutBox_->exec();
}

void TGEOLOGIE::Standard1Click() {
  Standard1->setChecked(true);
  Dialogue1->setChecked(false);
}

void TGEOLOGIE::Dialogue1Click() {
  Standard1->setChecked(false);
  Dialogue1->setChecked(true);
}

// An exercise numbered so that a pupil can tell it: the same number gives the same exercise in
// `terravel-lot exercice --graine`.
void TGEOLOGIE::Nouvelexercice1Click() {
  constexpr Level kLevels[] = {Level::kEasy, Level::kMedium, Level::kHard};
  const std::optional<int> niveau = NouvelExercice->DemandeNiveau();
  if (!niveau || *niveau < 0 || *niveau > 2) return;
  // A number of five digits at most, easy to read out.
  std::random_device device;
  const std::uint32_t seed = std::uniform_int_distribution<std::uint32_t>(1, 99999)(device);
  // What "Retour début" does, then the model, as "Importer modèle" would set it.
  Command(EffaceClick);
  Exercise exercise = DrawExerciseFrom(section_, seed, kLevels[*niveau]);
  section_.Modele = exercise.Model();
  Modele->SetPicture(section_.Modele);
  exercise_ = std::move(exercise);
  exercise_over_ = false;
  Refresh();
  outside_.InformationBox(ExerciseIntroduction(*exercise_));
}

void TGEOLOGIE::Compareraumodle1Click() {
  Comparaison->Present(section_, section_.Modele, ModelExercise());
  Comparaison->show();
  Comparaison->raise();
  Comparaison->activateWindow();
}

void TGEOLOGIE::Voirlasolution1Click() {
  if (ModelExercise() == nullptr || exercise_over_) return;
  QMessageBox question(QMessageBox::Question, "Voir la solution",
                       "Voir la solution ? L'exercice sera terminé.", QMessageBox::NoButton, this);
  QPushButton* oui = question.addButton("Oui", QMessageBox::YesRole);
  question.setDefaultButton(question.addButton("Non", QMessageBox::NoRole));
  question.exec();
  if (question.clickedButton() != oui) return;
  exercise_over_ = true;
  // Only the menu item changes: a step shown in the picture stays as it is.
  Voirlasolution1->setEnabled(false);
  SolutionDialog(*exercise_, this).exec();
}

const Exercise* TGEOLOGIE::ModelExercise() const {
  // Another model imported since, and the exercise is no longer the one to follow.
  if (!exercise_ || section_.Modele != exercise_->Model()) return nullptr;
  return &*exercise_;
}

void TGEOLOGIE::ObserveMouseDown(Qt::MouseButton button) {
  // A click on a step of the history brings the current section back, and only that.
  if (Etapes->Active()) {
    Etapes->Leave();
    return;
  }
  if (button != Qt::LeftButton) return;
  Observe->hide();
  Modele->show();
  // Hiding the pressed control ends Qt's implicit capture; the model takes the mouse over, so
  // that the release comes back wherever it happens, also outside the window.
  Modele->grabMouse();
}

void TGEOLOGIE::ObserveMouseUp() {
  Modele->releaseMouse();
  Modele->hide();
  Observe->show();
}

void TGEOLOGIE::ChargerListe(const std::filesystem::path& name) {
  Guarded(outside_, [this, &name] { terravel::ChargerListe(section_, outside_, name); });
  Refresh();
}

// The space bar held on the picture shows the model as the left button does. The model takes
// the focus meanwhile, so that the release comes back to it.
void TGEOLOGIE::ObserveSpaceDown() {
  // As a click: on a step of the history, the space bar brings the current section back.
  if (Etapes->Active()) {
    Etapes->Leave();
    return;
  }
  Observe->hide();
  Modele->show();
  Modele->setFocus(Qt::OtherFocusReason);
}

void TGEOLOGIE::ObserveSpaceUp() {
  if (!Modele->isVisible()) return;
  ObserveMouseUp();
  Observe->setFocus(Qt::OtherFocusReason);
}

void TGEOLOGIE::Command(void (*handler)(Section&, Outside&)) {
  Etapes->Leave();
  Guarded(outside_, [this, handler] { handler(section_, outside_); });
  Refresh();
}

void TGEOLOGIE::Refresh() {
  // The history: the entries that still match stay, so that a selection survives.
  const std::vector<std::string>& history = section_.history;
  int same = 0;
  while (same < ListBox1->count() && static_cast<std::size_t>(same) < history.size() &&
         ListBox1->item(same)->text().toStdString() ==
             Cp1252ToUtf8(history[static_cast<std::size_t>(same)])) {
    ++same;
  }
  while (ListBox1->count() > same) delete ListBox1->takeItem(ListBox1->count() - 1);
  for (std::size_t i = static_cast<std::size_t>(same); i < history.size(); ++i) {
    ListBox1->addItem(QString::fromStdString(Cp1252ToUtf8(history[i])));
  }
  // The event just applied stays in sight however long the history grows.
  if (history.size() > static_cast<std::size_t>(same)) ListBox1->scrollToBottom();

  Annuler->setEnabled(section_.annuler_enabled);

  const QSize picture_size(section_.ImSedim1.Width(), kSectionHeight);
  Observe->resize(picture_size);
  Modele->resize(picture_size);
  Observe->SetPicture(section_.Observe.Picture());

  Voirlasolution1->setEnabled(ModelExercise() != nullptr && !exercise_over_);
  if (Comparaison->isVisible()) {
    Guarded(outside_, [this] { Comparaison->Present(section_, section_.Modele, ModelExercise()); });
  }
}

}  // namespace terravel
