// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <vector>

#include "shell/picture_view.h"
#include "shell/placement.h"
#include "tests/shell/program.h"
#include "tests/support/language.h"

namespace terravel::main_window_test {
namespace {

using testing::Program;

// The window is 639 by 479 here, so 800 x 600 leaves 161 and 121, halved to 80 and 60. The
// 600-pixel screen is narrower than the window: 600 - 639 is -39, and C++ division gives -19,
// where a right shift or a floor would give -20.
TEST(CentredOrigin, DividesTheSignedRemainderTruncatingTowardZero) {
  struct Case {
    int screen_width, screen_height;
    Origin expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0}},
      {800, 600, {80, 60}},
      {600, 480, {-19, 0}},
      {1024, 768, {192, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen_width) + " x " + std::to_string(c.screen_height));
    // The same outer size is expected of the real window in the centring test below, which relies
    // on the 800 x 600 row.
    const Origin origin = CentredOrigin(c.screen_width, c.screen_height, 639, 479);
    EXPECT_EQ(origin.left, c.expected.left);
    EXPECT_EQ(origin.top, c.expected.top);
  }
}

// Couche1 is 397 pixels wide here, so that the picture's width visibly follows the texture.
constexpr int kWidth = 397;

// Each rectangle is in the central widget's coordinates. Observe and Modele share one rectangle,
// so swapping them moves nothing. Their width follows the texture while the frame Bevel1 keeps its
// 433 pixels.
TEST(MainWindow, ControlsSitAtTheirImposedPlacesAndStayThereWhenTheWindowIsResized) {
  Program program(true, kWidth);
  TGEOLOGIE& window = *program.GEOLOGIE;
  const std::vector<std::pair<const char*, std::pair<QWidget*, QRect>>> controls = {
      {"Bevel1", {window.Bevel1, {8, 10, 433, 401}}},
      {"Observe", {window.Observe, {24, 26, kWidth, 369}}},
      {"Modele", {window.Modele, {24, 26, kWidth, 369}}},
      {"Sedim", {window.Sedim, {456, 10, 169, 33}}},
      {"Plissa", {window.Plissa, {456, 50, 169, 33}}},
      {"Casse", {window.Casse, {456, 90, 169, 33}}},
      {"Nivele", {window.Nivele, {456, 130, 169, 33}}},
      {"Granite", {window.Granite, {456, 170, 169, 33}}},
      {"ListBox1", {window.ListBox1, {456, 210, 169, 121}}},
      {"Annuler", {window.Annuler, {456, 340, 169, 33}}},
      {"Efface", {window.Efface, {456, 380, 169, 33}}},
  };
  window.show();
  // The window's own size comes first, then one larger than the arrangement and one too small for
  // it: at 300 pixels wide the button column, which starts at 456, no longer fits. The controls
  // must not follow in either case.
  for (const QSize size : {window.size(), QSize(900, 700), QSize(300, 200)}) {
    window.resize(size);
    // Pending resize events are handled before the geometry is read; otherwise a control that
    // moves late would go unnoticed.
    QApplication::processEvents();
    for (const auto& [name, control] : controls) {
      SCOPED_TRACE(name);
      // A geometry is relative to the parent, so the rectangle below only means something once the
      // parent is known.
      EXPECT_EQ(control.first->parentWidget(), window.centralWidget());
      EXPECT_EQ(control.first->geometry(), control.second);
    }
  }
}

TEST(MainWindow, ShowsItsCaptionAtItsOuterSizeCentredOnTheScreen) {
  // The expected position is worked out for this screen size: (800 - 639) / 2 = 80 and (600 - 479)
  // / 2 = 60. On another screen the test stops here instead of reporting a misleading position.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 600));
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  EXPECT_EQ(window.windowTitle(), "Terravel (spécimen d'évaluation)");
  // The frame is compared, not the client area, because the imposed size includes the caption bar
  // and borders.
  EXPECT_EQ(window.frameGeometry(), QRect(80, 60, 639, 479));
  EXPECT_TRUE(window.Observe->isVisible());
  EXPECT_FALSE(window.Modele->isVisible());
}

TEST(MainWindow, ShowsTheResetSectionAndItsHistory) {
  Program program(true, kWidth);
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  // The grab is converted first because QImage equality compares the pixel format as well as the
  // pixels.
  EXPECT_EQ(window.Observe->grab().toImage().convertToFormat(QImage::Format_RGB32),
            testing::ToImage(window.Model().Observe.Picture()));
  ASSERT_EQ(window.ListBox1->count(), 1);
  EXPECT_EQ(window.ListBox1->item(0)->text(), "Sédimentation");
  EXPECT_EQ(window.ListBox1->visualItemRect(window.ListBox1->item(0)).height(), 20);
  // The first layer belongs to the reset state, so it is listed in the history yet cannot be taken
  // back.
  EXPECT_FALSE(window.Annuler->isEnabled());
}

// The order differs from the one on the screen: Efface, the lowest button, comes first, and
// Granite comes before Nivele although it sits below it.
TEST(MainWindow, TabOrderRunsFromRetourDebutThroughTheButtonsToTheHistoryThenThePicture) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.Annuler->setEnabled(true);
  std::vector<QWidget*> order;
  QWidget* w = window.Efface;
  // The focus chain is a ring, so the walk ends when it is back at its start. The test stands at
  // the end of the loop because the start would otherwise stop it at once.
  do {
    // The chain also links widgets that Tab skips, such as the frame; the policy bit filters them
    // out.
    if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    w = w->nextInFocusChain();
  } while (w != window.Efface);
  const std::vector<QWidget*> expected = {window.Efface,  window.Sedim,    window.Plissa,
                                          window.Casse,   window.Granite,  window.Nivele,
                                          window.Annuler, window.ListBox1, window.Observe};
  EXPECT_EQ(order, expected);
}

TEST(MainWindow, TooltipBelongsToThePictureAlone) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  const QString hint = "Garder le bouton gauche enfoncé pour voir le modèle !";
  EXPECT_EQ(window.Observe->toolTip(), hint);
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w != window.Observe) {
      EXPECT_TRUE(w->toolTip().isEmpty()) << w->metaObject()->className();
    }
  }
  const QPoint at(10, 10);
  // The event is sent directly, with both local and global positions, so the test need not wait
  // for the hover delay.
  QHelpEvent rest(QEvent::ToolTip, at, window.Observe->mapToGlobal(at));
  QApplication::sendEvent(window.Observe, &rest);
  EXPECT_EQ(QToolTip::text(), hint);
  // The tooltip is shared by the whole application, so it is hidden here to keep it out of later
  // tests.
  QToolTip::hideText();
}

TEST(MainWindow, MenuTreeHasItsCaptionsMnemonicsAndShortCutInEachLanguage) {
  using Tree = std::vector<std::pair<QString, QStringList>>;
  const std::pair<Language, Tree> kTrees[] = {
      {Language::kFrench,
       {
           {"&Fichier",
            {"&Charger", "&Sauver sous ...", "&Exporter image", "&Importer modèle", "&Quitter"}},
           {"É&vénements",
            {"&Sédimentation", "&Compression", "&Distension", "&Erosion", "&Pluton granitique",
             "Faille &inverse", "&Basculement", "&Filon"}},
           {"&Options", {"&Standard", "&Dialogue", "&Langue / Language"}},
           {"&Exercice", {"&Nouvel exercice...", "&Comparer au modèle", "&Voir la solution"}},
           {"&?", {"&Aide", "A &propos..."}},
       }},
      {Language::kEnglish,
       {
           {"&File", {"&Load", "&Save as...", "&Export picture", "&Import model", "&Quit"}},
           {"E&vents",
            {"&Sedimentation", "&Compression", "E&xtension", "&Erosion", "&Granite pluton",
             "&Reverse fault", "&Tilt", "&Dyke"}},
           {"&Options", {"&Standard", "&Dialogue", "&Langue / Language"}},
           {"&Exercise", {"&New exercise...", "&Compare with the model", "&See the solution"}},
           {"&?", {"&Help", "&About..."}},
       }},
  };
  for (const auto& [language, expected] : kTrees) {
    // The language is set before the program is built and, being declared first, is restored only
    // after the program is destroyed.
    const testing::InLanguage in(language);
    Program program;
    TGEOLOGIE& window = *program.GEOLOGIE;
    const QList<QAction*> menus = window.menuBar()->actions();
    // The loop below indexes the menus by the expected count, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QMenu* menu = menus[static_cast<qsizetype>(i)]->menu();
      EXPECT_EQ(menu->title(), expected[i].first);
      QStringList items;
      // The texts keep their ampersands, so a moved mnemonic fails too. A separator would add an
      // empty string and fail as well.
      for (QAction* item : menu->actions()) items << item->text();
      EXPECT_EQ(items, expected[i].second);
    }
    EXPECT_EQ(window.Quitter1->shortcut().toString(QKeySequence::NativeText), "Alt+F4");
  }
}

TEST(MainWindow, StandardAndDialogueActAsARadioPair) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  struct Step {
    QAction* TGEOLOGIE::*item;
    bool dialogue;
  };
  EXPECT_TRUE(window.Standard1->isChecked());
  EXPECT_FALSE(window.Dialogue1->isChecked());
  // Each item is triggered twice in a row: choosing the one already checked must leave it checked,
  // not toggle it off.
  const Step steps[] = {{&TGEOLOGIE::Dialogue1, true},
                        {&TGEOLOGIE::Dialogue1, true},
                        {&TGEOLOGIE::Standard1, false},
                        {&TGEOLOGIE::Standard1, false}};
  for (const Step& step : steps) {
    (window.*step.item)->trigger();
    EXPECT_EQ(window.Standard1->isChecked(), !step.dialogue);
    EXPECT_EQ(window.Dialogue1->isChecked(), step.dialogue);
    // The check marks are only the display; this is the mode the commands are given, and both must
    // change together.
    EXPECT_EQ(window.OutsideWorld().DialogueMode(), step.dialogue);
  }
}

TEST(MainWindow, QuitterClosesTheWindow) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  // Triggering runs the handler before it returns, so the window can be checked without processing
  // events.
  window.Quitter1->trigger();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace terravel::main_window_test
