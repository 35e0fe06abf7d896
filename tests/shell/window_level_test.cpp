// SPDX-License-Identifier: GPL-3.0-or-later
// The window built from the table of commands, and how its windows sit on the screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

#include "app/commands.h"
#include "shell/comparison_window.h"
#include "shell/exercise_dialog.h"
#include "shell/help_viewer.h"
#include "shell/picture_view.h"
#include "shell/solution_dialog.h"
#include "shell/step_view.h"
#include "tests/shell/program.h"

namespace terravel::window_level_test {
namespace {

using testing::Program;

class WindowLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Closes every modal window that opens meanwhile, naming its class in `opened`: a box by its
  // default button, a dialog by accepting it, a file dialog by cancelling it.
  void CloseEveryModal() {
    closer_.setInterval(0);
    QObject::connect(&closer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      opened.push_back(modal->metaObject()->className());
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->defaultButton() != nullptr ? box->defaultButton()->click() : box->reject();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        files->reject();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->accept();
      }
    });
    closer_.start();
  }

  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  std::vector<std::string> opened;
  QTimer closer_;
};

TEST_F(WindowLevel, EveryCommandOfTheTableRunsFromItsControl) {
  CloseEveryModal();
  using enum CommandId;
  const std::size_t start = window.Model().history.size();
  auto history_is = [&](std::size_t size) {
    return [&, size] { EXPECT_EQ(window.Model().history.size(), size); };
  };
  auto opens = [&](const char* modal) {
    return [&, modal] { EXPECT_EQ(opened, std::vector<std::string>{modal}); };
  };
  // What each command shows it ran; the table's order, Quitter last.
  const std::map<CommandId, std::function<void()>> ran = {
      {kSedim, history_is(start + 1)},
      {kPlissa, history_is(start + 2)},
      {kCasse, history_is(start + 3)},
      {kNivele, history_is(start + 4)},
      {kGranite, history_is(start + 5)},
      {kAnnuler, history_is(start + 4)},
      {kEfface, history_is(1)},
      {kCharger1, opens("QFileDialog")},
      {kSauver1, opens("QFileDialog")},
      {kExporterImage1, opens("QFileDialog")},
      {kImportermodle1, opens("QFileDialog")},
      {kStandard1, [&] { EXPECT_TRUE(window.Standard1->isChecked()); }},
      {kDialogue1,
       [&] {
         EXPECT_TRUE(window.Dialogue1->isChecked());
         EXPECT_FALSE(window.Standard1->isChecked());
       }},
      {kLangue1,
       [&] {
         // Every text in English, Qt's own too; the item again brings the French back.
         EXPECT_EQ(window.windowTitle(), "Terravel (evaluation copy)");
         EXPECT_EQ(window.Sedim->text(), "Sedimentation");
         EXPECT_EQ(window.Options1->title(), "&Options");
         EXPECT_EQ(window.Fichier1->title(), "&File");
         EXPECT_EQ(window.ListBox1->item(0)->text(), "Sedimentation");
         window.Langue1->trigger();
         EXPECT_EQ(window.windowTitle(), "Terravel (spécimen d'évaluation)");
         EXPECT_EQ(window.ListBox1->item(0)->text(), "Sédimentation");
       }},
      {kNouvelexercice1,
       [&] {
         // The level's box, accepted on moyen; then the box that numbers the exercise.
         EXPECT_EQ(opened, (std::vector<std::string>{"terravel::ExerciseDialog", "QMessageBox"}));
         EXPECT_NE(window.ModelExercise(), nullptr);
       }},
      {kCompareraumodle1, [&] { EXPECT_TRUE(window.Comparaison->isVisible()); }},
      {kVoirlasolution1,
       [&] {
         // The question's default is Non: the exercise goes on.
         EXPECT_EQ(opened, std::vector<std::string>{"QMessageBox"});
         EXPECT_NE(window.ModelExercise(), nullptr);
       }},
      {kAide1, [&] { EXPECT_TRUE(program.help.Window()->isVisible()); }},
      {kApropos1, opens("terravel::TAboutBox")},
      {kQuitter1, [&] { EXPECT_FALSE(window.isVisible()); }},
      // In Dialogue mode since kDialogue1, on the exercise's section: the options dialog asked.
      {kFailleInverse1,
       [&] {
         EXPECT_EQ(opened, std::vector<std::string>{"terravel::TGeologie1"});
         EXPECT_EQ(window.Model().history.size(), 2u);
       }},
      {kBasculement1,
       [&] {
         EXPECT_EQ(opened, std::vector<std::string>{"terravel::TGeologie1"});
         EXPECT_EQ(window.Model().history.size(), 3u);
       }},
      {kFilon,
       [&] {
         EXPECT_EQ(opened, std::vector<std::string>{"terravel::TGeologie1"});
         EXPECT_EQ(window.Model().history.size(), 4u);
       }},
  };
  ASSERT_EQ(ran.size(), kCommandCount) << "a command of the table without its check here";
  for (const CommandInfo& command : Commands()) {
    SCOPED_TRACE(command.name);
    QObject* control = window.Control(command.id);
    ASSERT_NE(control, nullptr);
    opened.clear();
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_EQ(button->text(), QString::fromUtf8(command.caption));
      button->click();
    } else {
      auto* action = qobject_cast<QAction*>(control);
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->text(), QString::fromUtf8(command.caption));
      action->trigger();
    }
    QApplication::processEvents();
    ran.at(command.id)();
  }
}

// Each item of the menu Événements runs its command: a button's item what the button does.
TEST_F(WindowLevel, TheEventsMenuRunsEveryEventAndTheButtonsStay) {
  const std::vector<MenuItem> items = MenuItems(Place::kEvenements1);
  const QList<QAction*> actions = window.Evenements1->actions();
  ASSERT_EQ(static_cast<std::size_t>(actions.size()), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].name);
    QAction* action = actions[static_cast<qsizetype>(i)];
    EXPECT_EQ(action->objectName(), QString::fromUtf8(items[i].name));
    EXPECT_EQ(action->text(), QString::fromUtf8(items[i].caption));
    const CommandInfo& command = Info(items[i].id);
    if (command.place == Place::kButton) {
      // The button is still the command's control, and both draw the same.
      auto* button = qobject_cast<QPushButton*>(window.Control(items[i].id));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QString::fromUtf8(command.caption));
      button->click();
      const std::vector<std::string> by_button = window.Model().history;
      const Bitmap picture = window.Model().Observe.Picture();
      window.Annuler->click();
      action->trigger();
      EXPECT_EQ(window.Model().history, by_button);
      EXPECT_EQ(window.Model().Observe.Picture(), picture);
    } else {
      const std::size_t before = window.Model().history.size();
      action->trigger();
      EXPECT_EQ(window.Model().history.size(), before + 1);
    }
  }
}

TEST_F(WindowLevel, TheHelpMenuOpensFromTheKeyboardAsTheOthersDo) {
  QTest::keyClick(&window, '?', Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.N1->isVisible(); }));
  window.N1->close();
}

TEST_F(WindowLevel, ASmallWindowKeepsEveryControlWithinReach) {
  window.resize(400, 300);
  QApplication::processEvents();
  const QRect client = window.centralWidget()->rect();
  const QWidget* controls[] = {window.Sedim,   window.Plissa,  window.Casse,
                               window.Nivele,  window.Granite, window.ListBox1,
                               window.Annuler, window.Efface,  window.Observe};
  for (const QWidget* control : controls) {
    SCOPED_TRACE(control->metaObject()->className());
    EXPECT_TRUE(client.contains(control->geometry())) << control->geometry().x();
  }
}

// Run also on a 1,280 x 1,024 screen at a scale of 2 (see CMakeLists.txt).
TEST_F(WindowLevel, TheComparisonOpensBesideTheWindowWithinTheScreenAndStaysWhereItIsPut) {
  // An exercise with a long feedback: the largest the window gets.
  CloseEveryModal();
  window.Nouvelexercice1->trigger();
  for (QPushButton* b : {window.Plissa, window.Sedim, window.Casse, window.Nivele}) b->click();
  window.Compareraumodle1->trigger();
  ComparisonWindow& comparison = *window.Comparaison;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&comparison));
  const QRect free = comparison.screen()->availableGeometry();
  const QRect outer = comparison.frameGeometry();
  EXPECT_TRUE(free.contains(outer))
      << outer.x() << "," << outer.y() << " " << outer.width() << " x " << outer.height() << " on "
      << free.width() << " x " << free.height();
  EXPECT_TRUE(free.contains(comparison.Fermer->mapToGlobal(comparison.Fermer->rect().center())));
  // Beside the window where a side has room for it, else over as little of it as can be.
  const QRect main = window.frameGeometry();
  const int room = std::max(free.right() - main.right(), main.left() - free.left());
  const QRect over = outer.intersected(main);
  if (outer.width() <= room) {
    EXPECT_TRUE(over.isEmpty()) << over.width();
  } else {
    EXPECT_LE(over.width(), outer.width() - room);
  }
  // Resizable, and back where the pupil put it.
  EXPECT_LT(comparison.minimumSizeHint().height(), 200);
  const QPoint put = free.topLeft() + QPoint(10, 10);
  comparison.move(put);
  comparison.Fermer->click();
  window.Compareraumodle1->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&comparison));
  EXPECT_EQ(comparison.pos(), put);
}

}  // namespace
}  // namespace terravel::window_level_test
