#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "section/section.h"
#include "shell/picture_view.h"
#include "shell/step_view.h"
#include "tests/shell/program.h"
#include "tests/tools/lot_runner.h"

namespace terravel {
namespace {

namespace fs = std::filesystem;
using testing::PathText;
using testing::Program;
using testing::RunLot;
using testing::ToImage;

constexpr int kWidth = 401;

class Practice : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // What the place of the picture shows, from row `top` down.
  QImage PicturePlace(int top = 0) {
    return testing::Shown(window, QRect(24, 26 + top, kWidth, 369 - top));
  }
  // What `terravel-lot rendre` gives for a list of `entries`.
  Bitmap Rendered(const std::vector<std::string>& entries) {
    const fs::path list = program.Folder() / "etape.lst";
    const fs::path image = program.Folder() / "etape.bmp";
    WriteLineListFile(list, entries);
    const testing::LotRun run =
        RunLot({"rendre", list.string(), image.string(), "--dossier", program.Folder().string()});
    EXPECT_EQ(run.code, 0) << run.err;
    Bitmap picture = ReadBmpFile(image);
    fs::remove(list);
    fs::remove(image);
    return picture;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> texts;
    for (int i = 0; i < window.ListBox1->count(); ++i) {
      texts.push_back(window.ListBox1->item(i)->text().toStdString());
    }
    return texts;
  }
  void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
  // Asks for the step of entry `row`, with the keyboard or with the mouse.
  void AskStep(int row, bool keyboard) {
    window.ListBox1->setCurrentRow(row);
    if (keyboard) {
      window.ListBox1->setFocus();
      QTest::keyClick(window.ListBox1, Qt::Key_Return);
    } else {
      // Through the window, as the system sends a double-click: press, release, press, release.
      QListWidget* list = window.ListBox1;
      const QPoint at = list->visualItemRect(list->item(row)).center();
      QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                         list->viewport()->mapTo(&window, at));
    }
  }
  bool CurrentSectionShown() {
    return !window.Etapes->Active() && !window.Etapes->Caption()->isVisible() &&
           PicturePlace() == ToImage(window.Model().Observe.Picture());
  }

  Program program{true, kWidth};
  TGEOLOGIE& window = *program.GEOLOGIE;
};

TEST_F(Practice, EachStepShowsThePictureItsListRendersAndChangesNothing) {
  for (QPushButton* button :
       {window.Sedim, window.Plissa, window.Casse, window.Granite, window.Nivele, window.Sedim}) {
    Click(button);
  }
  const std::vector<std::string> history = window.Model().history;
  ASSERT_EQ(history.size(), 7u);
  const std::vector<std::string> listed = Listed();
  const fs::path snapshot = program.Folder() / kSnapshotName;
  const std::vector<std::uint8_t> snapshot_bytes = ReadFile(snapshot, 1 << 20);
  const auto snapshot_time = fs::last_write_time(snapshot);
  ASSERT_TRUE(window.Annuler->isEnabled());

  const char* const captions[] = {"Étape 1 sur 7 : Sédimentation", "Étape 2 sur 7 : Sédimentation",
                                  "Étape 3 sur 7 : Compression",   "Étape 4 sur 7 : Distension",
                                  "Étape 5 sur 7 : Granite",       "Étape 6 sur 7 : Erosion",
                                  "Étape 7 sur 7 : Sédimentation"};
  const char* const principles[] = {"superposition", "superposition", "plisse",       "faille",
                                    "pluton",        "discordance",   "superposition"};
  for (int row = 0; row < 7; ++row) {
    SCOPED_TRACE(row);
    AskStep(row, row % 2 == 0);
    ASSERT_TRUE(window.Etapes->Active());
    const Bitmap expected = Rendered({history.begin(), history.begin() + row + 1});
    EXPECT_EQ(window.Etapes->Picture(), expected);
    // Under the caption, the picture shows the step.
    QLabel* caption = window.Etapes->Caption();
    ASSERT_TRUE(caption->isVisible());
    const int below = caption->geometry().bottom() + 1 - window.Observe->y();
    ASSERT_LT(below, 200);
    EXPECT_EQ(PicturePlace(below), ToImage(expected).copy(0, below, kWidth, 369 - below));
    const QString text = caption->text();
    EXPECT_TRUE(text.contains(QString::fromUtf8(captions[row]))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(principles[row]))) << text.toStdString();
  }
  // The last step is the current section; the first is the reset.
  EXPECT_EQ(window.Etapes->Picture(), window.Model().Observe.Picture());

  EXPECT_EQ(window.Model().history, history);
  EXPECT_EQ(Listed(), listed);
  EXPECT_TRUE(window.Annuler->isEnabled());
  EXPECT_TRUE(window.Model().annuler_enabled);
  EXPECT_EQ(ReadFile(snapshot, 1 << 20), snapshot_bytes);
  EXPECT_EQ(fs::last_write_time(snapshot), snapshot_time);

  // The undo still undoes the last event, from the snapshot of before it.
  QTest::keyClick(&window, Qt::Key_Escape);
  Click(window.Annuler);
  EXPECT_EQ(window.Model().history.size(), 6u);
  EXPECT_EQ(window.Model().Observe.Picture(), Rendered({history.begin(), history.begin() + 6}));
}

TEST_F(Practice, EscapeAClickOnThePictureOrAnEventButtonReturnsToTheCurrentSection) {
  Click(window.Sedim);
  Click(window.Plissa);
  const Bitmap current = window.Model().Observe.Picture();

  AskStep(1, true);
  ASSERT_TRUE(window.Etapes->Active());
  ASSERT_NE(PicturePlace(), ToImage(current));
  QTest::keyClick(window.ListBox1, Qt::Key_Escape);
  EXPECT_TRUE(CurrentSectionShown());

  // A click, on the caption or below it, brings the section back and does not show the model.
  for (const QPoint at : {QPoint(30, 10), QPoint(200, 300)}) {
    AskStep(0, false);
    ASSERT_TRUE(window.Etapes->Active());
    const QPoint in_window = window.Observe->mapTo(&window, at);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, in_window);
    EXPECT_TRUE(CurrentSectionShown());
    EXPECT_FALSE(window.Modele->isVisible());
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, in_window);
    EXPECT_TRUE(CurrentSectionShown());
  }
  EXPECT_EQ(window.Model().Observe.Picture(), current);

  // The button does its event as usual.
  AskStep(0, true);
  Click(window.Casse);
  EXPECT_TRUE(CurrentSectionShown());
  EXPECT_EQ(window.Model().history.back(), "Distension");
  EXPECT_NE(window.Model().Observe.Picture(), current);
}

TEST_F(Practice, StepOfALoadedEntryThatNamesNoEventSaysSo) {
  const fs::path list = program.Folder() / "liste.lst";
  WriteLineListFile(list, {"S\351dimentation", "Compression tres forte", "Erosion"});
  testing::AnswerNextFileDialog(PathText(list));
  window.Charger1->trigger();
  AskStep(1, true);
  EXPECT_EQ(window.Etapes->Picture(), Rendered({"S\351dimentation"}));
  const QString text = window.Etapes->Caption()->text();
  EXPECT_TRUE(text.contains("Étape 2 sur 3 : Compression tres forte")) << text.toStdString();
  EXPECT_TRUE(text.contains("aucun événement")) << text.toStdString();
}

}  // namespace
}  // namespace terravel
