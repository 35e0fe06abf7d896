// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/bmp.h"
#include "shell/picture_view.h"
#include "tests/shell/program.h"

namespace terravel::commands_test {
namespace {

using testing::AnswerNextFileDialog;
using testing::BoxSeen;
using testing::CloseNextBox;
using testing::OnNextModal;
using testing::PathText;
using testing::Program;

// Runs the event loop until the application is asked to end; a request that never comes
// ends it with 1 after a long while.
int RunUntilTheEndIsAsked() {
  // The exit code tells the two endings apart: a request from the program gives the 0 that the
  // tests expect, this timer gives 1 after 20,000 ms. Without it, a request that never came would
  // leave the test hanging in exec().
  QTimer never_asked;
  never_asked.setSingleShot(true);
  QObject::connect(&never_asked, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  never_asked.start(20000);
  return QApplication::exec();
}

// The box comes up while Program is being built, so its closing has to be arranged before that
// line. The window can still be shown afterwards, and the end takes effect only once the event
// loop runs, with exit code 0.
TEST(StartUp, FailedResetShowsTheErrorBoxThenTheWindowAndEndsOnceTheLoopRuns) {
  auto seen = std::make_shared<BoxSeen>();
  CloseNextBox(seen);
  Program program(false);
  EXPECT_EQ(seen->caption, "Erreur");
  EXPECT_EQ(seen->text, "Un ou plusieurs fichiers d'images sont absents");
  EXPECT_EQ(seen->icon, QMessageBox::Critical);
  program.GEOLOGIE->show();
  EXPECT_EQ(RunUntilTheEndIsAsked(), 0);
}

// The program starts with its textures in place and loses one only afterwards, so the failure
// comes from the reset that the Efface button asks for and not from the start.
TEST(Commands, RetourDebutWithATextureRemovedShowsTheBoxAndEndsTheApplication) {
  Program program;
  program.GEOLOGIE->show();
  std::filesystem::remove(program.Folder() / "Couche3.bmp");
  auto seen = std::make_shared<BoxSeen>();
  CloseNextBox(seen);
  program.GEOLOGIE->Efface->click();
  EXPECT_EQ(seen->text, "Un ou plusieurs fichiers d'images sont absents");
  EXPECT_EQ(RunUntilTheEndIsAsked(), 0);
}

// The folder "absent" is never created, so the export cannot create its file there. The message
// must name the file alone, without its folder, and the box must be the critical one.
TEST(Commands, FailureLeftUnguardedIsReportedInAnErrorBoxWithItsOwnMessage) {
  Program program;
  program.GEOLOGIE->show();
  auto seen = std::make_shared<BoxSeen>();
  AnswerNextFileDialog(PathText(program.Folder() / "absent" / "coupe.bmp"));
  CloseNextBox(seen);
  program.GEOLOGIE->ExporterImage1->trigger();
  EXPECT_EQ(seen->caption, "Erreur");
  EXPECT_EQ(seen->icon, QMessageBox::Critical);
  EXPECT_TRUE(seen->text.startsWith("Impossible d'écrire le fichier « coupe.bmp »"))
      << seen->text.toStdString();
  // No override cursor may be left behind when a command fails, or the whole application would
  // keep showing it.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Commands, ExportDialogOffersDefautBmpThenTheLastFullName) {
  Program program;
  program.GEOLOGIE->show();
  struct Seen {
    QString title, name;
    QStringList filters;
  };
  // One entry for each opening of the dialog, read before the test types into it.
  std::vector<Seen> seen;
  auto answer = [&](const QString& typed) {
    // The typed name is captured by value because the handler runs later, from within trigger().
    // It notes what the dialog offers first, then changes the folder and the name, and Return
    // accepts.
    OnNextModal<QFileDialog>([&, typed](QFileDialog& dialog) {
      auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
      seen.push_back({dialog.windowTitle(), edit->text(), dialog.nameFilters()});
      dialog.setDirectory(PathText(program.Folder()));
      edit->setText(typed);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    program.GEOLOGIE->ExporterImage1->trigger();
  };
  // The name is typed without an extension, yet the file read back is "coupe.bmp": the export
  // completes the name. Its pixels must be those of the model's picture.
  answer("coupe");
  EXPECT_EQ(ReadBmpFile(program.Folder() / "coupe.bmp"),
            program.GEOLOGIE->Model().Observe.Picture());
  bool asked_before_replacing = false;
  // The second export names the file that the first one wrote, so a question comes up over the
  // file dialog. Its answer is set up beforehand, because answer() returns only when the export is
  // over.
  OnNextModal<QMessageBox>([&](QMessageBox& question) {
    asked_before_replacing = true;
    question.button(QMessageBox::Yes)->click();
  });
  answer("coupe.bmp");
  EXPECT_TRUE(asked_before_replacing);
  // An assertion that stops the test here, since the lines below index both entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Exporter l'image");
  EXPECT_EQ(seen[0].filters, QStringList{"Image (*.bmp)"});
  EXPECT_EQ(seen[0].name, "defaut.bmp");
  EXPECT_EQ(seen[1].name, "coupe.bmp");
}

QStringList History(const TGEOLOGIE& window) {
  QStringList lines;
  for (int i = 0; i < window.ListBox1->count(); ++i) lines << window.ListBox1->item(i)->text();
  return lines;
}

// Two QImage objects of different formats never compare equal, so the grabbed widget is brought to
// one fixed format before it is compared.
QImage ObserveShown(TGEOLOGIE& window) {
  return window.Observe->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Clicks the buttons in turn and compares the history, the undo button and the shown picture with
// what the model holds after each click. The steps build on one another, so their order matters.
TEST(Commands, AfterEachCommandTheHistoryUndoButtonAndPictureFollowTheModel) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  const QImage reset = ObserveShown(window);
  struct Step {
    // A pointer to member, so that the table can name a button of the window and the loop can
    // click it with one expression.
    QPushButton* TGEOLOGIE::*button;
    QStringList history;
    bool undo;
  };
  // A new section already has one history line. Sedim makes it two and Granite three; Annuler
  // takes back Granite alone, leaving two, and turns itself off, as undo goes back one step only.
  // Efface returns to the single line.
  const Step steps[] = {
      {&TGEOLOGIE::Sedim, {"Sédimentation", "Sédimentation"}, true},
      {&TGEOLOGIE::Granite, {"Sédimentation", "Sédimentation", "Granite"}, true},
      {&TGEOLOGIE::Annuler, {"Sédimentation", "Sédimentation"}, false},
      {&TGEOLOGIE::Efface, {"Sédimentation"}, false},
  };
  for (const Step& step : steps) {
    (window.*step.button)->click();
    EXPECT_EQ(History(window), step.history);
    EXPECT_EQ(window.Annuler->isEnabled(), step.undo);
    EXPECT_EQ(ObserveShown(window), testing::ToImage(window.Model().Observe.Picture()));
  }
  // After Efface the picture must match the one taken at the start, pixel for pixel.
  EXPECT_EQ(ObserveShown(window), reset);
}

TEST(Commands, DialogueModeAsksTheOptionsDialogThroughTheOutsideWorld) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  window.Dialogue1->trigger();
  // The answer is set up between choosing the mode and clicking Plissa, since the click opens the
  // dialog and waits for it. Item 2 is the third choice, the strong amplitude, which the history
  // line then names.
  OnNextModal<TGeologie1>([](TGeologie1& dialog) {
    dialog.OptGroup->Item(2)->click();
    dialog.OKBtn->click();
  });
  window.Plissa->click();
  EXPECT_EQ(History(window).last(), "Compression forte");
  // Back in standard mode no answer is set up for a dialog: Casse must go through without asking
  // and log its plain name.
  window.Standard1->trigger();
  window.Casse->click();
  EXPECT_EQ(History(window).last(), "Distension");
}

TEST(Commands, UndoWithoutItsSnapshotShowsAPlainBox) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  window.Sedim->click();
  // Sedim has just written this snapshot and enabled undo. Removing the file leaves an enabled
  // button with nothing to go back to.
  std::filesystem::remove(program.Folder() / "Dernier.Bmp");
  auto seen = std::make_shared<BoxSeen>();
  CloseNextBox(seen);
  window.Annuler->click();
  EXPECT_EQ(seen->text, "Retour impossible");
  EXPECT_EQ(seen->icon, QMessageBox::NoIcon);
  // The caption is the executable's file name, not the "Erreur" of the failure reports.
  EXPECT_EQ(seen->caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  // The failed undo turns the button off and takes nothing from the history, which keeps the first
  // line and the one from Sedim.
  EXPECT_FALSE(window.Annuler->isEnabled());
  EXPECT_EQ(History(window).size(), 2);
}

TEST(Commands, SnapshotThatCannotBeWrittenEndsTheCommandInTheErrorReport) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  // A folder that already bears the snapshot's name keeps a file of that name from being written,
  // whatever the rights of the user running the tests.
  std::filesystem::create_directory(program.Folder() / "Dernier.Bmp");
  const QImage before = ObserveShown(window);
  auto seen = std::make_shared<BoxSeen>();
  CloseNextBox(seen);
  window.Sedim->click();
  EXPECT_EQ(seen->caption, "Erreur");
  EXPECT_TRUE(seen->text.startsWith("Impossible d'écrire le fichier « Dernier.Bmp »"))
      << seen->text.toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The failed command must leave nothing half done: same history, same picture, and no undo
  // offered for a step that did not happen.
  EXPECT_EQ(History(window), QStringList{"Sédimentation"});
  EXPECT_FALSE(window.Annuler->isEnabled());
  EXPECT_EQ(ObserveShown(window), before);
}

TEST(Commands, ListSavedThenLoadedRebuildsTheSection) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  window.Sedim->click();
  window.Plissa->click();
  const QImage built = ObserveShown(window);
  // The list is saved as "liste" and loaded as "liste.lst", so the save has to add the extension.
  // Efface in between makes sure that the section compared at the end comes from the file.
  AnswerNextFileDialog(PathText(program.Folder() / "liste"));
  window.Sauver1->trigger();
  window.Efface->click();
  AnswerNextFileDialog(PathText(program.Folder() / "liste.lst"));
  window.Charger1->trigger();
  EXPECT_EQ(History(window), (QStringList{"Sédimentation", "Sédimentation", "Compression"}));
  EXPECT_EQ(ObserveShown(window), built);
}

// What a list named on the command line gives: the same section and history as "Charger", or
// the load's own message.
TEST(Commands, ListOpenedAtStartLoadsAsChargerDoes) {
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  window.show();
  window.Sedim->click();
  window.Casse->click();
  const std::filesystem::path list = program.Folder() / "liste.lst";
  AnswerNextFileDialog(PathText(list));
  window.Sauver1->trigger();
  // The menu's own load gives the reference, so the later comparison sets one load against another
  // and not against the section as first drawn.
  AnswerNextFileDialog(PathText(list));
  window.Charger1->trigger();
  const QStringList loaded = History(window);
  const QImage built = ObserveShown(window);

  // Another section is put in the window first, so that a match can only come from the list
  // replacing it.
  window.Efface->click();
  window.Plissa->click();
  window.ChargerListe(list);
  EXPECT_EQ(History(window), loaded);
  EXPECT_EQ(History(window), (QStringList{"Sédimentation", "Sédimentation", "Distension"}));
  EXPECT_EQ(ObserveShown(window), built);
  EXPECT_FALSE(window.Annuler->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  auto seen = std::make_shared<BoxSeen>();
  CloseNextBox(seen);
  // A list that does not exist gives the information box, and the section falls back to its single
  // first line: the three lines loaded before are not kept.
  window.ChargerListe(program.Folder() / "absente.lst");
  EXPECT_EQ(seen->caption, "Information");
  EXPECT_EQ(seen->text, "Chargement impossible");
  EXPECT_EQ(History(window), QStringList{"Sédimentation"});
}

}  // namespace
}  // namespace terravel::commands_test
