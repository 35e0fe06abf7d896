// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Geo.h"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <string>
#include <system_error>

#include "app/texts.h"
#include "files/event_list.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/translation.h"
#include "shell/Geo1.h"
#include "shell/Geo2.h"
#include "shell/accessible_menu_title.h"
#include "shell/comparison_window.h"
#include "shell/exercise_dialog.h"
#include "shell/first_frame.h"
#include "shell/help_viewer.h"
#include "shell/picture_view.h"
#include "shell/placement.h"
#include "shell/qt_french.h"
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

QKeySequence KeyOf(const CommandInfo& command) {
  return QKeySequence(QString::fromUtf8(command.shortcut));
}

// The looks a click gives a push button, drawn once on a scratch pixmap: a style that keeps what
// it draws by state, palette and size (Fusion does) then has them ready for the first click,
// which would otherwise draw them, antialiased, before the picture changes. At rest, under the
// mouse, pressed, released with the focus, and disabled under the mouse (the undo the click
// disables); as the window is now and active, as a press makes it.
void DrawClickLooks(const QPushButton& button) {
  using S = QStyle::StateFlag;
  const struct {
    bool enabled;
    QStyle::State state;
  } kLooks[] = {
      {true, S::State_Raised},
      {true, S::State_Raised | S::State_MouseOver},
      {true, S::State_Sunken | S::State_MouseOver | S::State_HasFocus},
      {true, S::State_Raised | S::State_MouseOver | S::State_HasFocus},
      {false, S::State_Raised},
      {false, S::State_Raised | S::State_MouseOver},
  };
  QStyleOptionButton option;
  option.initFrom(&button);
  if (button.isFlat()) option.features |= QStyleOptionButton::Flat;
  if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
  if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
  const QStyle::State kept =
      option.state & ~(S::State_Enabled | S::State_Active | S::State_Raised | S::State_Sunken |
                       S::State_MouseOver | S::State_HasFocus);
  QPixmap scratch(button.size() * button.devicePixelRatio());
  scratch.setDevicePixelRatio(button.devicePixelRatio());
  QPainter painter(&scratch);
  for (const bool active : {false, true}) {
    if (!active && button.isActiveWindow()) continue;
    for (const auto& look : kLooks) {
      option.state = kept | look.state;
      if (look.enabled) option.state |= S::State_Enabled;
      if (active) option.state |= S::State_Active;
      // Only an enabled widget of the active window has the focus.
      if (!look.enabled || !active) option.state &= ~QStyle::State(S::State_HasFocus);
      button.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &button);
    }
  }
}

}  // namespace

TGEOLOGIE::TGEOLOGIE(HelpViewer& help, std::filesystem::path folder)
    : session_(folder),
      outside_(
          *this, [this] { return session_.DialogueMode(); }, folder),
      help_(help) {
  BuildForm();
  BuildMenu();
  FormCreate();
  // What the first events would otherwise prepare while the pupil waits, once the window is up:
  // the snapshots' memory and the looks of the buttons.
  AfterFirstFrame(*this, [this] {
    session_.Model().PrepareSnapshots();
    for (const CommandInfo& command : Commands()) {
      if (auto* b = qobject_cast<QPushButton*>(Control(command.id))) DrawClickLooks(*b);
    }
  });
}

TGEOLOGIE::~TGEOLOGIE() = default;

void TGEOLOGIE::SetDialogs(TGeologie1& Geologie1, TAboutBox& AboutBox) {
  outside_.SetOptionsDialog(Geologie1);
  AboutBox_ = &AboutBox;
}

QObject* TGEOLOGIE::Control(CommandId id) const {
  return controls_[static_cast<std::size_t>(id)];
}

// The form as designed; `FormCreate` then imposes the positions that matter.
void TGEOLOGIE::BuildForm() {
  setWindowTitle(Text(TextId::kWindowTitle));
  setWindowIcon(ProgramIcon(session_.Model().Folder()));
  auto* client = new QWidget(this);
  setCentralWidget(client);

  Bevel1 = new QFrame(client);
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Bevel1->setGeometry(8, 32, 433, 393);

  Observe = new PictureView(client);
  Observe->setGeometry(48, 184, 129, 105);
  Observe->setToolTip(Text(TextId::kPictureHint));
  Observe->setAccessibleName(Tr("Coupe géologique"));
  Observe->setAccessibleDescription(
      Tr("La coupe construite événement par événement. Garder la barre d'espace enfoncée pour "
         "voir le modèle."));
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

  auto button = [this, client](CommandId id, int top) {
    auto* b = new QPushButton(QString::fromUtf8(Tr(Info(id).caption)), client);
    b->setGeometry(456, top, 169, 33);
    connect(b, &QPushButton::clicked, this, [this, id] { Run(id); });
    controls_[static_cast<std::size_t>(id)] = b;
    return b;
  };
  Sedim = button(CommandId::kSedim, 8);
  Plissa = button(CommandId::kPlissa, 48);
  Casse = button(CommandId::kCasse, 88);
  Nivele = button(CommandId::kNivele, 128);
  Granite = button(CommandId::kGranite, 168);
  ListBox1 = new QListWidget(client);
  ListBox1->setGeometry(456, 216, 169, 121);
  ListBox1->setItemDelegate(new FixedItemHeight(ListBox1));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setAccessibleName(Tr("Historique des événements"));
  ListBox1->setAccessibleDescription(
      Tr("Les événements appliqués à la coupe, du premier au dernier."));
  Annuler = button(CommandId::kAnnuler, 352);
  Efface = button(CommandId::kEfface, 392);

  Etapes = new StepView(session_, *Observe, *this);
  Etapes->Watch(*ListBox1);
  connect(Etapes, &StepView::Asked, this, &TGEOLOGIE::ShowStep);

  setTabOrder(Efface, Sedim);
  setTabOrder(Sedim, Plissa);
  setTabOrder(Plissa, Casse);
  setTabOrder(Casse, Granite);
  setTabOrder(Granite, Nivele);
  setTabOrder(Nivele, Annuler);
  setTabOrder(Annuler, ListBox1);
  setTabOrder(ListBox1, Observe);
}

// The menus of the table, each item wired to the session.
void TGEOLOGIE::BuildMenu() {
  QMenu* menus[static_cast<std::size_t>(Place::kN1) + 1] = {};
  for (const MenuInfo& entry : Menus()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(Tr(entry.caption)));
    if (*entry.accessible_name != '\0') {
      menu->setAccessibleName(Tr(entry.accessible_name));
      NameMenuTitle(*menuBar(), *menu->menuAction(), Tr(entry.accessible_name));
    }
    menus[static_cast<std::size_t>(entry.place)] = menu;
    // Enabled and checked as the session says, whenever the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &TGEOLOGIE::Refresh);

    for (const MenuItem& item : MenuItems(entry.place)) {
      const CommandInfo& command = Info(item.id);
      QAction* action = menu->addAction(QString::fromUtf8(Tr(item.caption)));
      action->setObjectName(item.name);
      action->setCheckable(command.checkable);
      const CommandId id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { Run(id); });
      if (*command.shortcut != '\0') {
        if (command.shortcut_shown) {
          action->setShortcut(KeyOf(command));
        } else {
          auto* key = new QShortcut(KeyOf(command), this);
          connect(key, &QShortcut::activated, action, &QAction::trigger);
        }
      }
      menu_items_.emplace_back(id, action);
      // A button's item in a menu leaves the button its control.
      if (command.place == entry.place) controls_[static_cast<std::size_t>(id)] = action;
    }
  }
  Fichier1 = menus[static_cast<std::size_t>(Place::kFichier1)];
  Evenements1 = menus[static_cast<std::size_t>(Place::kEvenements1)];
  Options1 = menus[static_cast<std::size_t>(Place::kOptions1)];
  Exercice1 = menus[static_cast<std::size_t>(Place::kExercice1)];
  N1 = menus[static_cast<std::size_t>(Place::kN1)];

  auto action = [this](CommandId id) { return static_cast<QAction*>(Control(id)); };
  Charger1 = action(CommandId::kCharger1);
  Sauver1 = action(CommandId::kSauver1);
  ExporterImage1 = action(CommandId::kExporterImage1);
  Importermodle1 = action(CommandId::kImportermodle1);
  Quitter1 = action(CommandId::kQuitter1);
  Standard1 = action(CommandId::kStandard1);
  Dialogue1 = action(CommandId::kDialogue1);
  Langue1 = action(CommandId::kLangue1);
  Nouvelexercice1 = action(CommandId::kNouvelexercice1);
  Compareraumodle1 = action(CommandId::kCompareraumodle1);
  Voirlasolution1 = action(CommandId::kVoirlasolution1);
  Aide1 = action(CommandId::kAide1);
  Apropos1 = action(CommandId::kApropos1);

  NouvelExercice = new ExerciseDialog(this);
  Comparaison = new ComparisonWindow(this);
  connect(Comparaison, &ComparisonWindow::StepAsked, this, &TGEOLOGIE::ShowStep);
  connect(Comparaison, &ComparisonWindow::Closed, this, [this] { session_.CloseComparison(); });
}

void TGEOLOGIE::FormCreate() {
  // 1. The reset gives `Observe` and `Modele` their size, W x 369.
  session_.Start(outside_);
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
  // Every control stays within reach however small the window is made.
  centralWidget()->setMinimumSize(Efface->geometry().right() + 1, Efface->geometry().bottom() + 1);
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
  if (Etapes->Active()) Etapes->Follow();
}

void TGEOLOGIE::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (Etapes->Active()) Etapes->Follow();
}

// The step's caption, a window of its own, goes and comes back with the main window.
void TGEOLOGIE::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (isMinimized()) {
    Etapes->Caption()->hide();
  } else {
    Etapes->Sync();
  }
}

// A window manager tells the size of its frame only once the window is shown; the outer size
// and the centring are then made again, once.
void TGEOLOGIE::PlaceOnceTheFrameIsKnown() {
  if (placed_with_frame_ || !isVisible() || frameGeometry().size() == size()) return;
  placed_with_frame_ = true;
  PlaceWindow();
}

void TGEOLOGIE::ShowHelp() {
  help_.OpenAtStart(*this);
}

void TGEOLOGIE::Retranslate() {
  UseQtIn(CurrentLanguage());
  setWindowTitle(Text(TextId::kWindowTitle));
  Observe->setToolTip(Text(TextId::kPictureHint));
  Observe->setAccessibleName(Tr("Coupe géologique"));
  Observe->setAccessibleDescription(
      Tr("La coupe construite événement par événement. Garder la barre d'espace enfoncée pour "
         "voir le modèle."));
  ListBox1->setAccessibleName(Tr("Historique des événements"));
  ListBox1->setAccessibleDescription(
      Tr("Les événements appliqués à la coupe, du premier au dernier."));
  for (const CommandInfo& command : Commands()) {
    if (auto* b = qobject_cast<QPushButton*>(Control(command.id))) {
      b->setText(QString::fromUtf8(Tr(command.caption)));
    }
  }
  const std::pair<Place, QMenu*> menus[] = {{Place::kFichier1, Fichier1},
                                            {Place::kEvenements1, Evenements1},
                                            {Place::kOptions1, Options1},
                                            {Place::kExercice1, Exercice1},
                                            {Place::kN1, N1}};
  for (const MenuInfo& entry : Menus()) {
    for (const auto& [place, menu] : menus) {
      if (place != entry.place) continue;
      menu->setTitle(QString::fromUtf8(Tr(entry.caption)));
      if (*entry.accessible_name != '\0') menu->setAccessibleName(Tr(entry.accessible_name));
      // The items in the order they were added.
      const QList<QAction*> actions = menu->actions();
      const std::vector<MenuItem> items = MenuItems(place);
      for (std::size_t i = 0; i < items.size() && i < static_cast<std::size_t>(actions.size());
           ++i) {
        actions[static_cast<qsizetype>(i)]->setText(QString::fromUtf8(Tr(items[i].caption)));
      }
    }
  }
  outside_.RetranslateOptions();
  AboutBox_->Retranslate();
  NouvelExercice->Retranslate();
  Comparaison->Retranslate();
  help_.Retranslate();
  // The history's labels, the comparison and the step's caption, in the new language.
  Refresh();
  if (Comparaison->isVisible()) Comparaison->Present(session_);
  if (Etapes->Active()) Etapes->Sync();
}

void TGEOLOGIE::ShowAbout() {
  AboutBox_->exec();
}

void TGEOLOGIE::ShowComparison() {
  Comparaison->Present(session_);
  Comparaison->Open();
}

void TGEOLOGIE::ShowStep(int index) {
  if (index < 0) return;
  session_.ShowStep(static_cast<std::size_t>(index), outside_);
  Etapes->Sync();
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
  session_.ChargerListe(name, outside_);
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

void TGEOLOGIE::Run(CommandId id) {
  session_.Run(id, outside_);
  // The picture goes to the screen at once, painted before the history, the buttons and the
  // menus that change with it: what the pupil watches is not kept waiting for them.
  ShowPicture();
  if (Observe->isVisible()) Observe->repaint();
  RefreshAllButPicture();
}

void TGEOLOGIE::ShowStateSoFar() {
  ShowHistoryAndPicture();
  Annuler->repaint();
}

void TGEOLOGIE::ShowHistoryAndPicture() {
  ShowPicture();
  ShowHistory();
}

void TGEOLOGIE::ShowPicture() {
  const QSize picture_size(session_.Model().ImSedim1.Width(), kSectionHeight);
  Observe->resize(picture_size);
  Modele->resize(picture_size);
  Etapes->Sync();
}

void TGEOLOGIE::ShowHistory() {
  // The history: the entries that still match stay, so that a selection survives.
  const std::vector<std::string>& history = session_.Model().history;
  int same = 0;
  while (same < ListBox1->count() && static_cast<std::size_t>(same) < history.size() &&
         ListBox1->item(same)->text().toStdString() ==
             Cp1252ToUtf8(LabelShown(history[static_cast<std::size_t>(same)]))) {
    ++same;
  }
  while (ListBox1->count() > same) delete ListBox1->takeItem(ListBox1->count() - 1);
  for (std::size_t i = static_cast<std::size_t>(same); i < history.size(); ++i) {
    ListBox1->addItem(QString::fromStdString(Cp1252ToUtf8(LabelShown(history[i]))));
  }
  // The event just applied stays in sight however long the history grows.
  if (history.size() > static_cast<std::size_t>(same)) ListBox1->scrollToBottom();

  Annuler->setEnabled(session_.Enabled(CommandId::kAnnuler));
}

void TGEOLOGIE::Refresh() {
  ShowPicture();
  RefreshAllButPicture();
}

void TGEOLOGIE::RefreshAllButPicture() {
  ShowHistory();
  // Only a new model is painted again.
  if (model_shown_ != session_.ModelChanges()) {
    model_shown_ = session_.ModelChanges();
    Modele->ShowPicture(session_.Model().Modele);
  }
  for (const auto& [id, action] : menu_items_) {
    action->setEnabled(session_.Enabled(id));
    if (Info(id).checkable) action->setChecked(session_.Checked(id));
  }
  if (session_.ComparisonOpen() && Comparaison->isVisible()) Comparaison->Present(session_);
}

}  // namespace terravel
