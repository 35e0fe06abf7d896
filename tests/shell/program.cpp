// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/shell/program.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/colour.h"

namespace terravel::testing {

// Sets up the shell's windows for a test and gives the tests ways to answer modal windows and to
// compare pictures. The textures are written before the main window is created on the folder, and
// the dialogs are handed to it last. Modal windows are answered from WhenModal's timer, which
// keeps running inside their nested loops.
Program::Program(bool textures, int width) {
  if (textures) WriteTextures(Folder(), width);
  help.SetHelpFile(PathText(Folder() / "GEOLOGIE.HLP"));
  GEOLOGIE = std::make_unique<TGEOLOGIE>(help, Folder());
  Geologie1 = std::make_unique<TGeologie1>(GEOLOGIE.get());
  AboutBox = std::make_unique<TAboutBox>(GEOLOGIE.get());
  GEOLOGIE->SetDialogs(*Geologie1, *AboutBox);
}

void WhenModal(std::function<bool(QWidget&)> act) {
  auto* timer = new QTimer(qApp);
  // The timer ends only once `act` has returned true. Until then it fires at every turn of the
  // event loop, so a handler that never finds its window stays armed.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !act(*modal)) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start(0);
}

void CloseNextBox(std::shared_ptr<BoxSeen> seen) {
  OnNextModal<QMessageBox>([seen](QMessageBox& box) {
    seen->caption = box.windowTitle();
    seen->text = box.text();
    seen->icon = box.icon();
    box.button(QMessageBox::Ok)->click();
  });
}

void AnswerNextFileDialog(const QString& name) {
  OnNextModal<QFileDialog>([name](QFileDialog& dialog) {
    // This is the object name of the name field in Qt's own file dialog; a native dialog would not
    // have it.
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

QString PathText(const std::filesystem::path& path) {
  return QFile::decodeName(path.c_str());
}

QImage ToImage(const Bitmap& picture) {
  // The same format as Shown gives, so the two compare directly.
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Colour c = picture.Pixel(x, y);
      image.setPixel(x, y, qRgb(Red(c), Green(c), Blue(c)));
    }
  }
  return image;
}

QImage Shown(TGEOLOGIE& window, const QRect& rect) {
  return window.centralWidget()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace terravel::testing
