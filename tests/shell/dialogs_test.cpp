// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include "tests/shell/program.h"

namespace terravel::dialogs_test {
namespace {

using testing::OnNextModal;
using testing::Program;

// What resting the mouse on `control` shows.
QString HintOf(QWidget& control) {
  // Any hint still up from an earlier call is hidden first, so that the text read below can only
  // come from this event. The event is sent directly, which handles it before the next line and
  // spares the wait of a real mouse at rest.
  QToolTip::hideText();
  const QPoint at(5, 5);
  QHelpEvent rest(QEvent::ToolTip, at, control.mapToGlobal(at));
  QApplication::sendEvent(&control, &rest);
  // An empty string stands for "no hint shown", which the callers compare with.
  const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return shown;
}

// Compares the centre of the window, frame included, with that of the primary screen. One pixel of
// difference is accepted either way, since QRect::center() rounds to whole pixels.
bool CentredOnTheScreen(const QWidget& window) {
  const QPoint offset =
      window.frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
  return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

// A size that cannot change shows as equal minimum and maximum sizes. The flags must keep the
// system menu and leave out the minimise and maximise buttons.
bool FixedDialogFrame(const QWidget& window, QSize client) {
  const Qt::WindowFlags flags = window.windowFlags();
  return window.minimumSize() == client && window.maximumSize() == client &&
         window.size() == client && (flags & Qt::WindowSystemMenuHint) &&
         !(flags & Qt::WindowMinimizeButtonHint) && !(flags & Qt::WindowMaximizeButtonHint);
}

TEST(AboutBox, OpensCentredWithItsControlsAndTheFocusOnOk) {
  Program program;
  TAboutBox& box = *program.AboutBox;
  bool centred = false;
  QWidget* focus = nullptr;
  // Position and focus are noted while the box is open, as they mean nothing once it has closed.
  // Return then has to close it through the default button.
  OnNextModal<TAboutBox>([&](TAboutBox& shown) {
    centred = CentredOnTheScreen(shown);
    focus = shown.focusWidget();
    QTest::keyClick(&shown, Qt::Key_Return);
  });
  program.GEOLOGIE->Apropos1->trigger();
  EXPECT_TRUE(centred);
  EXPECT_EQ(focus, box.OKButton);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.windowTitle(), "A propos");
  EXPECT_TRUE(FixedDialogFrame(box, QSize(373, 207)));
  EXPECT_EQ(box.Panel1->geometry(), QRect(10, 10, 351, 143));
  EXPECT_EQ(box.ProgramIcon->parentWidget(), box.Panel1);
  // Relative to Panel1, the icon's parent, and not to the box.
  EXPECT_EQ(box.ProgramIcon->geometry(), QRect(34, 26, 47, 47));
  EXPECT_EQ(box.ProductName->text(), "TERRAVEL");
  EXPECT_EQ(box.Version->text(), "Version 2.3");
  EXPECT_FALSE(box.Publisher->text().isEmpty());
  EXPECT_EQ(box.OKButton->text(), "OK");
  EXPECT_TRUE(box.OKButton->isDefault());
  EXPECT_FALSE(box.OKButton->icon().isNull());
  EXPECT_EQ(box.OKButton->geometry(), QRect(131, 167, 96, 33));
}

// Each opening notes the hint twice, before and after the possible click. The first gives two
// empty texts, the second an empty one and then "Hello !", the third "Hello !" twice: the click
// turns the hint on and closing the box does not turn it off.
TEST(AboutBox, ClickOnTheIconTurnsItsHintOnForTheRestOfTheRun) {
  Program program;
  std::vector<QString> hints;
  auto open = [&](bool click) {
    OnNextModal<TAboutBox>([&, click](TAboutBox& shown) {
      hints.push_back(HintOf(*shown.ProgramIcon));
      if (click) QTest::mouseClick(shown.ProgramIcon, Qt::LeftButton);
      hints.push_back(HintOf(*shown.ProgramIcon));
      shown.OKButton->click();
    });
    program.GEOLOGIE->Apropos1->trigger();
  };
  open(false);
  open(true);
  open(false);
  EXPECT_EQ(hints, (std::vector<QString>{"", "", "", "Hello !", "Hello !", "Hello !"}));
}

TEST(AboutBox, ShowsTheProgramIconFromItsDataFilesAndDoesWithoutIt) {
  for (const bool icon_there : {true, false}) {
    SCOPED_TRACE(icon_there ? "icon there" : "icon missing");
    // The folder is filled by hand here, because the icon must be there, or missing, before the
    // window is built on it. The textures are written in both cases, so only the icon differs.
    testing::TempFolder folder;
    testing::WriteTextures(folder.Path());
    if (icon_there) {
      QImage icon(32, 32, QImage::Format_RGB32);
      icon.fill(Qt::darkGreen);
      ASSERT_TRUE(icon.save(testing::PathText(folder.Path() / "terravel-32.png")));
    }
    HelpViewer help;
    TGEOLOGIE window(help, folder.Path());
    TAboutBox box(&window);
    EXPECT_EQ(window.windowIcon().isNull(), !icon_there);
    EXPECT_EQ(box.ProgramIcon->pixmap().isNull(), !icon_there);
  }
}

// Opens the options dialog the way the commands do, through the window's Outside object, and keeps
// what was seen while it was open. One Program serves a whole test, so choices carry over from one
// Ask to the next.
class OptionsDialog : public ::testing::Test {
 protected:
  // Opens the dialog through the asking operation; `act` selects and closes it.
  int Ask(int (Outside::*ask)(), std::function<void(TGeologie1&)> act) {
    // Set up before the call below, which returns only once the dialog is closed. What is shown is
    // noted before `act`, which may change the choice and closes the dialog.
    OnNextModal<TGeologie1>([this, act](TGeologie1& shown) {
      seen_opt = shown.OptGroup->isVisible();
      seen_gran = shown.GranGroup->isVisible();
      // Anything but a visible OptGroup reads GranGroup, so this value says nothing about the
      // dyke's question, which shows FilonGroup.
      seen_selection = (seen_opt ? shown.OptGroup : shown.GranGroup)->ItemIndex();
      centred = CentredOnTheScreen(shown);
      act(shown);
    });
    return (program.GEOLOGIE->OutsideWorld().*ask)();
  }
  static void Ok(TGeologie1& dialog) { dialog.OKBtn->click(); }
  // The close command of the system menu.
  static void SystemClose(TGeologie1& dialog) { dialog.close(); }

  Program program;
  bool seen_opt = false, seen_gran = false, centred = false;
  int seen_selection = -1;
};

TEST_F(OptionsDialog, HasItsCaptionFrameAndControls) {
  TGeologie1& dialog = *program.Geologie1;
  EXPECT_EQ(dialog.windowTitle(), "Options");
  EXPECT_TRUE(FixedDialogFrame(dialog, QSize(222, 160)));
  EXPECT_EQ(dialog.OKBtn->geometry(), QRect(8, 120, 209, 34));
  EXPECT_EQ(dialog.OKBtn->text(), "OK");
  EXPECT_FALSE(dialog.OKBtn->icon().isNull());
  const std::pair<RadioGroup*, QStringList> groups[] = {
      {dialog.OptGroup, {"  Amplitude faible", "  Amplitude moyenne", "  Amplitude forte"}},
      {dialog.GranGroup, {"  Position centrée", "  Position décalée"}},
      {dialog.FilonGroup, {"  Filon à gauche", "  Filon centré", "  Filon à droite"}},
  };
  // The three groups fill the same rectangle, which works because one of them is shown at a time.
  for (const auto& [group, items] : groups) {
    EXPECT_EQ(group->geometry(), QRect(0, 0, 222, 113));
    QStringList texts;
    for (QRadioButton* item : group->findChildren<QRadioButton*>()) texts << item->text();
    EXPECT_EQ(texts, items);
  }
}

TEST_F(OptionsDialog, AmplitudeShowsItsGroupAloneAndStartsOnMoyenne) {
  // Items count from 0, so 1 is "Amplitude moyenne", here accepted without touching the choice.
  EXPECT_EQ(Ask(&Outside::DemandeAmplitude, Ok), 1);
  EXPECT_TRUE(seen_opt);
  EXPECT_FALSE(seen_gran);
  EXPECT_TRUE(centred);
}

TEST_F(OptionsDialog, PositionShowsItsGroupAloneAndStartsOnDecalee) {
  // Here 1 is the second of two items, "Position décalée".
  EXPECT_EQ(Ask(&Outside::DemandePosition, Ok), 1);
  EXPECT_FALSE(seen_opt);
  EXPECT_TRUE(seen_gran);
}

// Chooses 2 for the amplitude and closes by the system menu, then 0 for the position and closes by
// OK. Asked again without a new choice, each question starts on its own last answer and returns
// it, so closing without OK does not cancel and neither group disturbs the other.
TEST_F(OptionsDialog, SelectionCountsWhicheverWayTheDialogIsClosedAndLastsTheRun) {
  EXPECT_EQ(Ask(&Outside::DemandeAmplitude,
                [](TGeologie1& d) {
                  d.OptGroup->Item(2)->click();
                  SystemClose(d);
                }),
            2);
  EXPECT_EQ(Ask(&Outside::DemandePosition,
                [](TGeologie1& d) {
                  d.GranGroup->Item(0)->click();
                  Ok(d);
                }),
            0);
  EXPECT_EQ(Ask(&Outside::DemandeAmplitude, SystemClose), 2);
  EXPECT_EQ(seen_selection, 2);
  EXPECT_EQ(Ask(&Outside::DemandePosition, Ok), 0);
  EXPECT_EQ(seen_selection, 0);
}

// The dyke's place is asked alone, its width ticked under it; the pluton's aureole is ticked under
// its position. Each box is ticked by its letter and takes no focus, out of the Tab cycle between
// the choice and OK, and keeps what it holds for the run.
TEST_F(OptionsDialog, DykeAndAureoleTickTheirBoxByTheirLetterAndKeepThem) {
  Outside& outside = program.GEOLOGIE->OutsideWorld();
  bool seen_filon = false;
  // Makes an `act` for Ask that chooses `item`, toggles the visible check box by Alt and its
  // letter, and accepts. A negative item leaves the choice as it was.
  auto tick = [&seen_filon](Qt::Key letter, int item) {
    return [&seen_filon, letter, item](TGeologie1& d) {
      seen_filon =
          d.FilonGroup->isVisible() && !d.OptGroup->isVisible() && !d.GranGroup->isVisible();
      // QApplication::focusWidget() gives the focus of the active window, so the dialog is made
      // active before the key is sent there.
      QApplication::setActiveWindow(&d);
      if (item >= 0) (d.FilonGroup->isVisible() ? d.FilonGroup : d.GranGroup)->Item(item)->click();
      QCheckBox* box = d.FilonGroup->isVisible() ? d.LargeBox : d.AureoleBox;
      // The state is compared with what it was and not with "checked", as the same helper also
      // unticks a box.
      const bool before = box->isChecked();
      QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
      // A letter clicks the box as a mouse would, the release a moment later.
      EXPECT_TRUE(QTest::qWaitFor([&] { return box->isChecked() != before; }));
      // The arrows still move the choice.
      EXPECT_NE(qobject_cast<QRadioButton*>(QApplication::focusWidget()), nullptr);
      Ok(d);
    };
  };
  // The dyke starts on 2, "Filon à droite", with the width off. Key L with item 1 turns the width
  // on, closing by the system menu keeps both, and L with item 0 turns it off again.
  EXPECT_EQ(Ask(&Outside::DemandePlaceFilon, Ok), 2);
  EXPECT_FALSE(outside.FilonLarge());
  EXPECT_EQ(Ask(&Outside::DemandePlaceFilon, tick(Qt::Key_L, 1)), 1);
  EXPECT_TRUE(seen_filon);
  EXPECT_TRUE(outside.FilonLarge());
  EXPECT_EQ(Ask(&Outside::DemandePlaceFilon, SystemClose), 1);
  EXPECT_TRUE(outside.FilonLarge());
  EXPECT_EQ(Ask(&Outside::DemandePlaceFilon, tick(Qt::Key_L, 0)), 0);
  EXPECT_FALSE(outside.FilonLarge());

  EXPECT_FALSE(outside.AvecAureole());
  // With -1 the position stays on its starting item, 1, so only the aureole changes. The handler
  // sets seen_filon anew, which is why it is false again below.
  EXPECT_EQ(Ask(&Outside::DemandePosition, tick(Qt::Key_A, -1)), 1);
  EXPECT_FALSE(seen_filon);
  EXPECT_TRUE(seen_gran);
  EXPECT_TRUE(outside.AvecAureole());
  EXPECT_EQ(Ask(&Outside::DemandePosition, Ok), 1);
  EXPECT_TRUE(outside.AvecAureole());

  TGeologie1& dialog = *program.Geologie1;
  for (QCheckBox* box : {dialog.AureoleBox, dialog.LargeBox}) {
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus) << box->text().toStdString();
  }
}

}  // namespace
}  // namespace terravel::dialogs_test
