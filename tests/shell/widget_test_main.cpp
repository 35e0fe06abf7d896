// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryFile>

// One application object for every widget test. Unless told otherwise, it runs on the
// offscreen platform with one 800 x 600 screen, so that neither listing nor running the tests
// needs a display and the window's centring has a known screen.
int main(int argc, char* argv[]) {
  QTemporaryFile screens;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    if (!screens.open()) return 1;
    screens.write(R"({"screens": [{"name": "ecran", "x": 0, "y": 0, "width": 800, "height": 600,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
  }
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
