// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the program's start-up, memory and click: a Qt window with the same widgets at
// the same places, a menu bar, seven buttons, a list and a picture of the section's size, that
// does nothing else. "Sédimentation" shows a second picture, "Annuler" the first again.

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kWidth = 401;
constexpr int kHeight = 369;

class Picture : public QWidget {
 public:
  explicit Picture(QWidget* parent) : QWidget(parent) {}
  void Show(const QImage& image) {
    image_ = image;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
  }

 private:
  QImage image_;
};

// Water over a base layer, as the reset section; `layer` adds a second layer above it.
QImage Section(bool layer) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  QPainter painter(&image);
  painter.fillRect(0, kHeight - 60, kWidth, 60, QColor(150, 100, 50));
  if (layer) painter.fillRect(0, kHeight - 100, kWidth, 40, QColor(200, 180, 90));
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Fenêtre nue");
  for (const char* menu : {"&Fichier", "&Options", "?"}) window.menuBar()->addMenu(menu);
  auto* client = new QWidget(&window);
  window.setCentralWidget(client);
  auto* bevel = new QFrame(client);
  bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bevel->setGeometry(8, 10, 433, 401);
  auto* picture = new Picture(client);
  picture->setGeometry(24, 26, kWidth, kHeight);
  const QImage reset = Section(false);
  const QImage layered = Section(true);
  picture->Show(reset);
  auto button = [client](const char* caption, int top) {
    auto* b = new QPushButton(caption, client);
    b->setGeometry(456, top, 169, 33);
    return b;
  };
  QPushButton* sedim = button("Sédimentation", 10);
  button("Compression", 50);
  button("Distension", 90);
  button("Erosion", 130);
  button("Pluton granitique", 170);
  auto* list = new QListWidget(client);
  list->setGeometry(456, 210, 169, 121);
  list->addItem("Sédimentation");
  QPushButton* annuler = button("Annuler", 340);
  button("Retour début", 380);
  QObject::connect(sedim, &QPushButton::clicked, [&] { picture->Show(layered); });
  QObject::connect(annuler, &QPushButton::clicked, [&] { picture->Show(reset); });

  window.resize(639, 479);
  const QRect screen = window.screen()->geometry();
  window.move((screen.width() - 639) / 2, (screen.height() - 479) / 2);
  window.show();
  return QApplication::exec();
}
