// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "platform/bmp.h"
#include "platform/file_io.h"
#include "shell/picture_view.h"
#include "tests/shell/program.h"

namespace terravel::model_view_test {
namespace {

using testing::AnswerNextFileDialog;
using testing::BoxSeen;
using testing::CloseNextBox;
using testing::OnNextModal;
using testing::PathText;
using testing::Patterned;
using testing::Program;
using testing::ToImage;

// The width goes to the program and into both PicturePlace and Expected, so the images compared
// have the same size.
constexpr int kWidth = 401;

// Tests of the model shown in place of the picture while the left button is held. A typical test
// imports a model, presses, and compares the pixels at the picture's place with an image built by
// Expected.
class ModelView : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    // The mouse events are sent to the native window, which has to be exposed before they can be
    // relied on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // The answer is prepared before the command is triggered, because the command opens a modal
  // dialog and does not return until it is closed.
  void Import(const std::filesystem::path& file) {
    AnswerNextFileDialog(PathText(file));
    window.Importermodle1->trigger();
  }
  // The same file name is used each time, so a second call overwrites the first model on disk.
  void ImportModel(const Bitmap& model) {
    WriteBmpFile(program.Folder() / "modele.bmp", model);
    Import(program.Folder() / "modele.bmp");
  }

  // Mouse actions go through the window, as the system sends them, so that Qt picks the
  // receiver; `where` is in the window's coordinates.
  QPoint OnPicture() const { return window.Observe->mapTo(&window, QPoint(30, 40)); }
  // Left of the window and below its bottom edge, since the window is under 700 pixels high.
  static QPoint OutsideTheWindow() { return {-40, 700}; }
  void Press(Qt::MouseButton button, QPoint where) {
    QTest::mousePress(window.windowHandle(), button, {}, where);
  }
  void Release(Qt::MouseButton button, QPoint where) {
    QTest::mouseRelease(window.windowHandle(), button, {}, where);
  }

  // Both widgets are checked, so a state with both visible or both hidden counts as neither view.
  bool ModelShown() const { return window.Modele->isVisible() && !window.Observe->isVisible(); }
  bool PictureShown() const { return window.Observe->isVisible() && !window.Modele->isVisible(); }

  // What the place of the picture shows.
  QImage PicturePlace() { return testing::Shown(window, QRect(24, 26, kWidth, 369)); }
  // The window's background over the place of the picture, with `model` in its top-left corner.
  QImage Expected(const Bitmap& model) const {
    // The image has the size of the picture's place, so a larger model is cut by its edges, as on
    // the screen. An empty Bitmap leaves the background alone.
    QImage expected(kWidth, 369, QImage::Format_RGB32);
    expected.fill(window.centralWidget()->palette().color(QPalette::Window));
    QPainter painter(&expected);
    painter.drawImage(0, 0, ToImage(model));
    return expected;
  }

  // Members are initialised in order, so the program must stay declared before the reference into
  // it.
  Program program{true, kWidth};
  TGEOLOGIE& window = *program.GEOLOGIE;
};

TEST_F(ModelView, WithoutModelTheLeftButtonShowsTheWindowBackground) {
  Press(Qt::LeftButton, OnPicture());
  EXPECT_TRUE(ModelShown());
  EXPECT_EQ(PicturePlace(), Expected(Bitmap()));
  Release(Qt::LeftButton, OnPicture());
  EXPECT_TRUE(PictureShown());
}

TEST_F(ModelView, ModelIsDrawnAtItsOwnSizeFromTheTopLeftCorner) {
  struct Case {
    const char* what;
    int width, height;
  };
  // With a place of 401 x 369, the first model is 441 x 394 and loses 40 columns and 25 rows. The
  // last is 404 x 200: it loses 3 columns and leaves 169 rows of background below it.
  const Case cases[] = {
      {"larger, cut at the right and bottom edges", kWidth + 40, 369 + 25},
      {"smaller, the background around it", 50, 30},
      {"wider but lower", kWidth + 3, 200},
  };
  unsigned seed = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new seed for each case gives each model its own pattern, so one left over from the
    // previous case cannot pass.
    const Bitmap model = Patterned(c.width, c.height, ++seed);
    ImportModel(model);
    Press(Qt::LeftButton, OnPicture());
    EXPECT_EQ(PicturePlace(), Expected(model));
    Release(Qt::LeftButton, OnPicture());
    // The view keeps its size whatever the size of the model.
    EXPECT_EQ(window.Modele->size(), QSize(kWidth, 369));
  }
}

TEST_F(ModelView, ExportedPictureImportedAsTheModelShowsTheWorkingPicture) {
  // Taken before any model exists, as the reference for the trip through the exported file.
  const QImage working = PicturePlace();
  AnswerNextFileDialog(PathText(program.Folder() / "coupe.bmp"));
  window.ExporterImage1->trigger();
  Import(program.Folder() / "coupe.bmp");
  Press(Qt::LeftButton, OnPicture());
  // Without this check the comparison would also pass if the press did nothing, since the picture
  // itself would still be showing.
  ASSERT_TRUE(ModelShown());
  EXPECT_EQ(PicturePlace(), working);
}

TEST_F(ModelView, RightPressChangesNothing) {
  ImportModel(Patterned(60, 60, 3));
  Press(Qt::RightButton, OnPicture());
  EXPECT_TRUE(PictureShown());
  Release(Qt::RightButton, OnPicture());
  EXPECT_TRUE(PictureShown());
}

TEST_F(ModelView, ReleaseOutsideTheWindowBringsThePictureBack) {
  ImportModel(Patterned(60, 60, 3));
  Press(Qt::LeftButton, OnPicture());
  ASSERT_TRUE(ModelShown());
  // Qt keeps sending the mouse to the widget that was pressed until the button is released, so the
  // picture's place hears of a release outside the window.
  Release(Qt::LeftButton, OutsideTheWindow());
  EXPECT_TRUE(PictureShown());
}

// The release of either button ends the view, even with the left still down. The left release that
// follows must then change nothing.
TEST_F(ModelView, RightReleaseWhileTheLeftIsHeldRestoresAtOnce) {
  ImportModel(Patterned(60, 60, 3));
  Press(Qt::LeftButton, OnPicture());
  Press(Qt::RightButton, OnPicture());
  EXPECT_TRUE(ModelShown());
  Release(Qt::RightButton, OnPicture());
  EXPECT_TRUE(PictureShown());
  Release(Qt::LeftButton, OnPicture());
  EXPECT_TRUE(PictureShown());
}

TEST_F(ModelView, RefusedImportShowsTheErrorBoxAndKeepsThePreviousModel) {
  const Bitmap model = Patterned(60, 60, 3);
  ImportModel(model);
  // The literal is split because the d after the escape is a hexadecimal digit and would be read
  // as part of it.
  const std::string list =
      "S\xE9"
      "dimentation\r\n";
  WriteFileReplacing(program.Folder() / "liste.lst",
                     std::vector<std::uint8_t>(list.begin(), list.end()));
  auto seen = std::make_shared<BoxSeen>();
  // Prepared before the import, which waits on the error box until it is closed.
  CloseNextBox(seen);
  Import(program.Folder() / "liste.lst");
  EXPECT_EQ(seen->caption, "Erreur");
  EXPECT_EQ(seen->text, "Impossible de charger le fichier");
  EXPECT_EQ(seen->icon, QMessageBox::Critical);
  Press(Qt::LeftButton, OnPicture());
  EXPECT_EQ(PicturePlace(), Expected(model));
}

// Unlike the text file above, a file of no bytes is accepted as an empty model, so the earlier one
// must be gone.
TEST_F(ModelView, ZeroByteFileEmptiesTheModel) {
  ImportModel(Patterned(60, 60, 3));
  WriteFileReplacing(program.Folder() / "vide.bmp", {});
  Import(program.Folder() / "vide.bmp");
  Press(Qt::LeftButton, OnPicture());
  EXPECT_EQ(PicturePlace(), Expected(Bitmap()));
}

TEST_F(ModelView, RetourDebutKeepsTheModel) {
  const Bitmap model = Patterned(60, 60, 3);
  ImportModel(model);
  // This resets the section and its history; the model is kept apart from them.
  window.Efface->click();
  Press(Qt::LeftButton, OnPicture());
  EXPECT_EQ(PicturePlace(), Expected(model));
}

TEST_F(ModelView, ImportDialogCompletesANameTypedWithoutExtension) {
  const Bitmap model = Patterned(60, 60, 3);
  WriteBmpFile(program.Folder() / "modele.bmp", model);
  QString title;
  QStringList filters;
  OnNextModal<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    // The typed name has no path, so the dialog has to be in the folder where the file was
    // written.
    dialog.setDirectory(PathText(program.Folder()));
    // This is the object name of the name field in Qt's own file dialog; a native dialog has no
    // such child.
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    edit->setText("modele");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  window.Importermodle1->trigger();
  // The title and filters were copied while the dialog was open and are checked once the command
  // has returned.
  EXPECT_EQ(title, "Chargement d'un modèle");
  EXPECT_EQ(filters, QStringList{"Images (*.bmp)"});
  Press(Qt::LeftButton, OnPicture());
  EXPECT_EQ(PicturePlace(), Expected(model));
}

}  // namespace
}  // namespace terravel::model_view_test
