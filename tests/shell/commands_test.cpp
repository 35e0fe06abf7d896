#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/bmp.h"
#include "tests/shell/program.h"

namespace terravel {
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
  QTimer never_asked;
  never_asked.setSingleShot(true);
  QObject::connect(&never_asked, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  never_asked.start(20000);
  return QApplication::exec();
}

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

TEST(Commands, FailureLeftUnguardedIsReportedInAnErrorBoxWithItsOwnMessage) {
  Program program;
  program.GEOLOGIE->show();
  auto seen = std::make_shared<BoxSeen>();
  AnswerNextFileDialog(PathText(program.Folder() / "absent" / "coupe.bmp"));
  CloseNextBox(seen);
  program.GEOLOGIE->ExporterImage1->trigger();
  EXPECT_EQ(seen->caption, "Erreur");
  EXPECT_EQ(seen->icon, QMessageBox::Critical);
  EXPECT_TRUE(seen->text.startsWith("Impossible d'écrire le fichier « coupe.bmp »"))
      << seen->text.toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Commands, ExportDialogOffersDefautBmpThenTheLastFullName) {
  Program program;
  program.GEOLOGIE->show();
  struct Seen {
    QString title, name;
    QStringList filters;
  };
  std::vector<Seen> seen;
  auto answer = [&](const QString& typed) {
    OnNextModal<QFileDialog>([&, typed](QFileDialog& dialog) {
      auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
      seen.push_back({dialog.windowTitle(), edit->text(), dialog.nameFilters()});
      dialog.setDirectory(PathText(program.Folder()));
      edit->setText(typed);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    program.GEOLOGIE->ExporterImage1->trigger();
  };
  answer("coupe");
  EXPECT_EQ(ReadBmpFile(program.Folder() / "coupe.bmp"),
            program.GEOLOGIE->Model().Observe.Picture());
  bool asked_before_replacing = false;
  OnNextModal<QMessageBox>([&](QMessageBox& question) {
    asked_before_replacing = true;
    question.button(QMessageBox::Yes)->click();
  });
  answer("coupe.bmp");
  EXPECT_TRUE(asked_before_replacing);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Exporter l'image");
  EXPECT_EQ(seen[0].filters, QStringList{"Image (*.bmp)"});
  EXPECT_EQ(seen[0].name, "defaut.bmp");
  EXPECT_EQ(seen[1].name, "coupe.bmp");
}

TEST(Commands, UndoWithoutItsSnapshotShowsAPlainBox) {
  Program program;
  program.GEOLOGIE->show();
  auto seen = std::make_shared<BoxSeen>();
  CloseNextBox(seen);
  program.GEOLOGIE->Annuler->setEnabled(true);
  program.GEOLOGIE->Annuler->click();
  EXPECT_EQ(seen->text, "Retour impossible");
  EXPECT_EQ(seen->icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen->caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  EXPECT_FALSE(program.GEOLOGIE->Annuler->isEnabled());
  EXPECT_EQ(program.GEOLOGIE->ListBox1->count(), 1);
}

}  // namespace
}  // namespace terravel
