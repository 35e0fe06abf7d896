// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "platform/bmp.h"
#include "shell/picture_view.h"
#include "tests/shell/program.h"

namespace terravel::keyboard_and_help_test {
namespace {

using testing::OnNextModal;
using testing::PathText;
using testing::Program;

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
};

// Dialogue mode: the three commands that ask, each driven by the keyboard alone. The focus
// opens on the selected choice, an arrow key moves the selection with it, Tab from OK comes back
// to it, and Enter applies what is shown.
TEST_F(Window, OptionsDialogByKeyboardAppliesTheChoiceShown) {
  window.Dialogue1->trigger();
  struct Case {
    QPushButton* TGEOLOGIE::*button;
    RadioGroup* TGeologie1::*group;
    Qt::Key arrow;
    int expected;
    const char* label;
  };
  const Case cases[] = {
      {&TGEOLOGIE::Plissa, &TGeologie1::OptGroup, Qt::Key_Down, 2, "Compression forte"},
      {&TGEOLOGIE::Casse, &TGeologie1::OptGroup, Qt::Key_Up, 1, "Distension"},
      {&TGEOLOGIE::Granite, &TGeologie1::GranGroup, Qt::Key_Up, 0, "Granite centr\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    window.Efface->click();
    int opened_on = -1, focus_after_arrow = -1, focus_after_tab = -1;
    OnNextModal<TGeologie1>([&](TGeologie1& dialog) {
      RadioGroup* group = dialog.*c.group;
      // The offscreen platform activates a modal dialog only later; the keys need it now.
      QApplication::setActiveWindow(&dialog);
      auto focused = [group] {
        for (int i = 0; i < 3; ++i) {
          if (group->Item(i) != nullptr && group->Item(i)->hasFocus()) return i;
        }
        return -1;
      };
      opened_on = group->ItemIndex() == focused() ? focused() : -1;
      QTest::keyClick(QApplication::focusWidget(), c.arrow);
      focus_after_arrow = group->ItemIndex() == focused() ? focused() : -1;
      dialog.OKBtn->setFocus();
      QTest::keyClick(dialog.OKBtn, Qt::Key_Tab);
      focus_after_tab = focused();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    (window.*c.button)->click();
    EXPECT_NE(opened_on, -1) << "the focus opens on the selected choice";
    EXPECT_EQ(focus_after_arrow, c.expected);
    EXPECT_EQ(focus_after_tab, c.expected);
    EXPECT_FALSE(program.Geologie1->isVisible());
    ASSERT_FALSE(window.Model().history.empty());
    EXPECT_EQ(window.Model().history.back(), c.label);
  }
}

TEST_F(Window, F1OpensTheHelpWholeOnTheScreenAndEscapeOrCtrlWCloseIt) {
  const QRect screen = window.screen()->availableGeometry();
  for (const QKeyCombination close :
       {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
    SCOPED_TRACE(QKeySequence(close).toString().toStdString());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    QWidget* help = program.help.Window();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(screen.contains(help->frameGeometry()));
    EXPECT_NE(help->frameGeometry().topLeft(), screen.topLeft()) << "not over the menu bar";
    EXPECT_TRUE(help->frameGeometry().intersects(window.frameGeometry()) ||
                help->frameGeometry().left() > window.frameGeometry().right())
        << "beside or over the main window";
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTest::keyClick(QApplication::focusWidget(), close.key(), close.keyboardModifiers());
    EXPECT_FALSE(help->isVisible());
  }
  // The menu item stays as it was, with no short-cut shown.
  EXPECT_TRUE(window.Aide1->shortcut().isEmpty());
}

TEST(AboutBox, LabelsShowTheirAccentsWhole) {
  Program program;
  // As the box shows them, which is when they are fitted to their texts.
  program.AboutBox->show();
  for (QLabel* label :
       {program.AboutBox->ProductName, program.AboutBox->Version, program.AboutBox->Publisher}) {
    SCOPED_TRACE(label->text().toStdString());
    // The rows of ink of the text drawn with room to spare, against those the label shows.
    auto ink_rows = [](const QImage& image) {
      int rows = 0;
      for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width(); ++x) ink = ink || qGray(image.pixel(x, y)) < 128;
        rows += ink;
      }
      return rows;
    };
    QImage free(label->width() + 40, 80, QImage::Format_RGB32);
    free.fill(Qt::white);
    QPainter painter(&free);
    painter.setFont(label->font());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(0, 40), label->text());
    painter.end();
    EXPECT_EQ(ink_rows(label->grab().toImage()), ink_rows(free));
  }
  EXPECT_EQ(program.AboutBox->Publisher->pos(), QPoint(82, 100));
}

TEST_F(Window, AnnulerLooksDisabledWhileRetourImpossibleShows) {
  window.Sedim->click();
  ASSERT_TRUE(window.Annuler->isEnabled());
  std::filesystem::remove(program.Folder() / "Dernier.Bmp");
  bool enabled_during_box = true;
  OnNextModal<QMessageBox>([&](QMessageBox& box) {
    enabled_during_box = window.Annuler->isEnabled();
    box.button(QMessageBox::Ok)->click();
  });
  window.Annuler->click();
  EXPECT_FALSE(enabled_during_box);
  EXPECT_FALSE(window.Annuler->isEnabled());
}

TEST_F(Window, PictureHistoryAndHelpMenuHaveAccessibleNames) {
  struct Case {
    QObject* object;
    QString name;
    bool described;
  };
  const Case cases[] = {
      {window.Observe, "Coupe géologique", true},
      {window.ListBox1, "Historique des événements", true},
      {window.N1, "Aide", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(c.object);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), c.name);
    EXPECT_EQ(node->text(QAccessible::Description).isEmpty(), !c.described);
  }
  // The ? menu as a screen reader reaches it: through its title in the menu bar.
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.menuBar());
  ASSERT_NE(bar, nullptr);
  const auto title = window.menuBar()->actions().indexOf(window.N1->menuAction());
  ASSERT_GE(title, 0);
  QAccessibleInterface* item = bar->child(static_cast<int>(title));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(QAccessible::Name), "Aide");
  EXPECT_EQ(item->role(), QAccessible::MenuItem);
  EXPECT_EQ(item->parent()->object(), window.menuBar());
  ASSERT_EQ(item->childCount(), 1);
  EXPECT_EQ(item->child(0)->text(QAccessible::Name), "Aide");
  EXPECT_EQ(item->child(0)->object(), window.N1);
  // The other titles keep their captions.
  EXPECT_EQ(bar->child(0)->text(QAccessible::Name), "Fichier");
  // The picture and the history are in the window's tree.
  QAccessibleInterface* central = QAccessible::queryAccessibleInterface(window.centralWidget());
  QStringList names;
  for (int i = 0; i < central->childCount(); ++i)
    names << central->child(i)->text(QAccessible::Name);
  EXPECT_TRUE(names.contains("Coupe géologique"));
  EXPECT_TRUE(names.contains("Historique des événements"));
}

TEST_F(Window, SpaceHeldOnThePictureShowsTheModelAndItsReleaseThePicture) {
  const Bitmap model = testing::Patterned(60, 60, 5);
  WriteBmpFile(program.Folder() / "modele.bmp", model);
  testing::AnswerNextFileDialog(PathText(program.Folder() / "modele.bmp"));
  window.Importermodle1->trigger();
  QApplication::setActiveWindow(&window);

  // Tab from the history reaches the picture, and its frame shows it.
  window.ListBox1->setFocus();
  const QImage frame_unfocused = window.Bevel1->grab().toImage();
  QTest::keyClick(window.ListBox1, Qt::Key_Tab);
  ASSERT_TRUE(window.Observe->hasFocus());
  EXPECT_NE(window.Bevel1->grab().toImage(), frame_unfocused);

  QTest::keyPress(window.Observe, Qt::Key_Space);
  EXPECT_TRUE(window.Modele->isVisible());
  EXPECT_FALSE(window.Observe->isVisible());
  const QImage shown = testing::Shown(window, QRect(24, 26, 60, 60));
  EXPECT_EQ(shown, testing::ToImage(model));
  // Repeats while the key is held change nothing.
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
  QApplication::sendEvent(QApplication::focusWidget(), &repeat);
  EXPECT_TRUE(window.Modele->isVisible());
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_TRUE(window.Observe->isVisible());
  EXPECT_FALSE(window.Modele->isVisible());
  EXPECT_TRUE(window.Observe->hasFocus()) << "ready for the next press";

  // Without the focus, the space bar does not reach the picture.
  window.Efface->setFocus();
  EXPECT_EQ(window.Bevel1->grab().toImage(), frame_unfocused);
  QTest::keyPress(window.Efface, Qt::Key_Space);
  EXPECT_TRUE(window.Observe->isVisible());
  QTest::keyRelease(window.Efface, Qt::Key_Space);
}

}  // namespace
}  // namespace terravel::keyboard_and_help_test
