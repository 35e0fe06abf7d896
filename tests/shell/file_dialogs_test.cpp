// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <fstream>

#include "shell/qt_french.h"
#include "tests/shell/program.h"
#include "tests/support/language.h"

namespace terravel::file_dialogs_test {
namespace {

using testing::OnNextModal;
using testing::PathText;
using testing::Program;
using testing::TempFolder;

// Taken by value because remove() edits the string in place. Buttons are compared without the mark
// of their shortcut letter; the dialog's labels keep theirs.
QString WithoutMnemonic(QString text) {
  return text.remove('&');
}

// What the file dialog of `item` shows, with `act` run on it before it is closed.
void WithNextFileDialog(QAction* item, std::function<void(QFileDialog&)> act) {
  OnNextModal<QFileDialog>([act](QFileDialog& dialog) {
    act(dialog);
    if (dialog.isVisible()) dialog.reject();
  });
  item->trigger();
}

// What the export's file dialog and its question on a file already there show.
struct DialogTexts {
  QStringList texts;
  QString question;
  QStringList question_buttons;
};
DialogTexts ExportDialogTexts() {
  Program program;
  const std::filesystem::path existing = program.Folder() / "coupe.bmp";
  // The file has to exist before the dialog opens, as it is what brings up the question about
  // replacing it.
  std::ofstream(existing) << "x";
  DialogTexts seen;
  WithNextFileDialog(program.GEOLOGIE->ExporterImage1, [&](QFileDialog& dialog) {
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      seen.texts << dialog.findChild<QLabel*>(label)->text();
    }
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    for (QAbstractButton* b : buttons->buttons()) seen.texts << WithoutMnemonic(b->text());
    // Set up before Return is sent, because that key press opens the question and waits for it.
    // Answering No returns to the file dialog, still open, which WithNextFileDialog then rejects,
    // so the file is left as it was.
    OnNextModal<QMessageBox>([&](QMessageBox& box) {
      seen.question = box.text();
      for (QAbstractButton* b : box.buttons()) seen.question_buttons << WithoutMnemonic(b->text());
      box.button(QMessageBox::No)->click();
    });
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    name->setText(PathText(existing));
    QTest::keyClick(name, Qt::Key_Return);
  });
  // The order of the buttons in a message box depends on the platform's style, so they are sorted
  // before being compared.
  seen.question_buttons.sort();
  return seen;
}

// The English part sits in a block of its own, so that `in` is gone before the French texts are
// asked for again. One label is enough there to see that the language changed back.
TEST(QtTexts, AreEnglishInAnEnglishRunAndFrenchAgainAfter) {
  {
    const testing::InLanguage in(Language::kEnglish);
    ASSERT_TRUE(UseQtIn(Language::kEnglish));
    const DialogTexts seen = ExportDialogTexts();
    EXPECT_EQ(seen.texts,
              (QStringList{"Look in:", "File &name:", "Files of type:", "Save", "Cancel"}));
    EXPECT_TRUE(seen.question.contains("already exists")) << seen.question.toStdString();
    EXPECT_EQ(seen.question_buttons, (QStringList{"No", "Yes"}));
  }
  ASSERT_TRUE(UseQtIn(Language::kFrench));
  EXPECT_EQ(ExportDialogTexts().texts[0], "Voir dans :");
}

TEST(QtTexts, AreFrenchOnceTheCatalogueIsLoadedAndTheProgramGoesOnWithoutIt) {
  // A folder without any catalogue must give false and nothing worse. The true load comes after
  // it, and it stops the test if it fails, as each text below depends on it.
  TempFolder no_catalogue;
  EXPECT_FALSE(UseQtIn(Language::kFrench, PathText(no_catalogue.Path())));
  ASSERT_TRUE(UseQtIn(Language::kFrench))
      << "Qt's French catalogue (qt6-translations-l10n) is missing";

  const DialogTexts seen = ExportDialogTexts();
  EXPECT_EQ(seen.texts, (QStringList{"Voir dans :", "&Nom de fichier :", "Fichiers de type :",
                                     "Enregistrer", "Annuler"}));
  EXPECT_TRUE(seen.question.contains("existe déjà")) << seen.question.toStdString();
  EXPECT_EQ(seen.question_buttons, (QStringList{"Non", "Oui"}));
}

// Opens the import dialog on one long and one short file name and checks that each column is at
// least as wide as its contents and its heading, with the dialog still fitting on the screen.
TEST(FileDialogs, ShowTheSizeTypeAndDateOfEachFileWhole) {
  UseQtIn(Language::kFrench);
  Program program;
  TempFolder files;
  for (const char* name : {"une-coupe-au-nom-assez-long.bmp", "b.bmp"}) {
    std::ofstream(files.Path() / name) << std::string(96'000, 'x');
  }
  WithNextFileDialog(program.GEOLOGIE->Importermodle1, [&](QFileDialog& dialog) {
    dialog.setDirectory(PathText(files.Path()));
    // Held as the base class because sizeHintForColumn() is public there and protected in
    // QTreeView. The header needs the cast back, as only the tree view has it.
    QAbstractItemView* details = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(details, nullptr);
    // The model reads the folder in the background, so the widths mean something only once both
    // files are listed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 2; }));
    // Lets the events that the new rows have queued run, so the columns are measured afterwards.
    QApplication::processEvents();
    const QHeaderView* header = static_cast<QTreeView*>(details)->header();
    // Starts at 1 because column 0, the names, is checked after the loop, against its contents
    // alone.
    for (int column = 1; column < header->count(); ++column) {
      SCOPED_TRACE(column);
      EXPECT_GE(header->sectionSize(column), details->sizeHintForColumn(column));
      EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
    }
    EXPECT_GE(header->sectionSize(0), details->sizeHintForColumn(0)) << "the names too";
    EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
  });
}

// Reads the cells of the list view for a file of 88 bytes and expects "88 octets" and the date in
// the short French form, whatever the locale of the system.
TEST(FileDialogs, WriteSizesAndDatesInFrenchWhateverTheSystemsLanguage) {
  Program program;
  TempFolder files;
  std::ofstream(files.Path() / "liste.lst") << std::string(88, 'x');
  const QLocale french(QLocale::French, QLocale::France);
  QStringList shown;
  WithNextFileDialog(program.GEOLOGIE->Charger1, [&](QFileDialog& dialog) {
    dialog.setDirectory(PathText(files.Path()));
    auto* details = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(details, nullptr);
    const QAbstractItemModel& model = *details->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(details->rootIndex()) == 1; }));
    const QModelIndex name = model.index(0, 0, details->rootIndex());
    // A row can be listed before its details are read, so the size is waited for as well.
    // name.parent() is the folder's own index, the parent of the row.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.index(0, 1, name.parent()).data().toString() != ""; }));
    // Column 1 is the size and 3 the date; the type between them is left out.
    for (int column : {1, 3}) shown << model.index(0, column, name.parent()).data().toString();
  });
  const QDateTime written = QFileInfo(PathText(files.Path() / "liste.lst")).lastModified();
  EXPECT_EQ(shown, (QStringList{"88 octets", french.toString(written, QLocale::ShortFormat)}));
  // Under the C locale of the tests, Qt alone would have written them in English.
  EXPECT_NE(QLocale::system().formattedDataSize(88), shown[0]);
}

// The user's folders as the desktop names them, in a home of the test's own.
class UsersFolders : public ::testing::Test {
 protected:
  // Runs before the test body, so each Program built there already sees the new home. The old
  // values are kept for TearDown, since the environment is shared with the tests that run after
  // this one.
  void SetUp() override {
    saved_home_ = qgetenv("HOME");
    saved_config_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(PathText(home_.Path())));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(PathText(home_.Path() / ".config")));
  }
  void TearDown() override {
    qputenv("HOME", saved_home_);
    qputenv("XDG_CONFIG_HOME", saved_config_);
  }
  // Writes the desktop's own settings file, where $HOME stays as text for its reader to replace.
  // The path is returned even when `create` is false, which gives a folder that is named in the
  // settings but does not exist.
  std::filesystem::path Documents(bool create) {
    std::filesystem::create_directories(home_.Path() / ".config");
    std::ofstream(home_.Path() / ".config/user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n";
    const std::filesystem::path documents = home_.Path() / "Mes documents";
    if (create) std::filesystem::create_directories(documents);
    return documents;
  }
  // Opens the item's dialog, notes its folder and cancels, so that asking does not itself count as
  // a choice.
  static QString FolderOf(QAction* item) {
    QString shown;
    WithNextFileDialog(
        item, [&](QFileDialog& dialog) { shown = QDir(dialog.directory()).canonicalPath(); });
    return shown;
  }
  // Both sides of a comparison go through canonicalPath(), since the temporary folder may be
  // reached through a symbolic link and two spellings of one folder would then differ.
  static QString Canonical(const std::filesystem::path& path) {
    return QDir(PathText(path)).canonicalPath();
  }

  TempFolder home_;
  QByteArray saved_home_, saved_config_;
};

// Two dialogs are opened and cancelled in the documents folder, then a picture is exported to
// another one. The import and load dialogs, not opened until then, must follow to that folder, and
// the export must offer the name last chosen.
TEST_F(UsersFolders, DialogsStartInTheDocumentsThenWhereTheLastChoiceWas) {
  const QString documents = Canonical(Documents(true));
  Program program;
  TGEOLOGIE& window = *program.GEOLOGIE;
  EXPECT_EQ(FolderOf(window.Sauver1), documents);
  EXPECT_EQ(FolderOf(window.ExporterImage1), documents);
  EXPECT_NE(documents, Canonical(program.Folder())) << "never the working folder";

  // A picture exported elsewhere: the dialogs not used yet open there, the used ones on the
  // file last chosen in them.
  TempFolder elsewhere;
  testing::AnswerNextFileDialog(PathText(elsewhere.Path() / "coupe.bmp"));
  window.ExporterImage1->trigger();
  // Makes sure that the export went through: without it the folders below would prove nothing
  // about a choice.
  ASSERT_TRUE(std::filesystem::exists(elsewhere.Path() / "coupe.bmp"));
  EXPECT_EQ(FolderOf(window.Importermodle1), Canonical(elsewhere.Path()));
  EXPECT_EQ(FolderOf(window.Charger1), Canonical(elsewhere.Path()));
  QString name;
  WithNextFileDialog(window.ExporterImage1, [&](QFileDialog& dialog) {
    name = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
  });
  EXPECT_EQ(name, "coupe.bmp");
}

TEST_F(UsersFolders, WithoutADocumentsFolderTheDialogsStartAtHome) {
  // The settings name a documents folder that is not there, so the dialogs must fall back to the
  // home folder.
  Documents(false);
  Program program;
  EXPECT_EQ(FolderOf(program.GEOLOGIE->Charger1), Canonical(home_.Path()));
}

}  // namespace
}  // namespace terravel::file_dialogs_test
