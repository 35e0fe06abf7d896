// SPDX-License-Identifier: GPL-3.0-or-later
// An export into a FIFO whose reader stops early: a failed write like any other, and the window
// goes on with the pupil's section.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/shell/program.h"

namespace terravel::broken_pipe_test {
namespace {

using testing::BoxSeen;
using testing::CloseNextBox;
using testing::OnNextModal;
using testing::PathText;
using testing::Program;

TEST(BrokenPipe, AnExportWhoseReaderStopsEarlyShowsTheFailureAndKeepsTheSection) {
  // SIGPIPE as a program gets it by default, which would end it.
  struct sigaction by_default {};
  struct sigaction previous {};
  by_default.sa_handler = SIG_DFL;
  ASSERT_EQ(::sigaction(SIGPIPE, &by_default, &previous), 0);

  Program program;
  program.GEOLOGIE->show();
  program.GEOLOGIE->Sedim->click();
  program.GEOLOGIE->Plissa->click();
  const int entries = program.GEOLOGIE->ListBox1->count();
  ASSERT_EQ(entries, 3);

  const std::filesystem::path fifo = program.Folder() / "tube.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader there before the export, that takes ten bytes and goes, as "head -c 10" would.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::thread head([reader] {
    char ten[10];
    std::size_t got = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got < sizeof ten && std::chrono::steady_clock::now() < give_up) {
      const ssize_t n = ::read(reader, ten + got, sizeof ten - got);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    ::close(reader);
  });

  auto seen = std::make_shared<BoxSeen>();
  // The FIFO is there: the dialog's question whether to replace it is answered yes.
  OnNextModal<QFileDialog>([&fifo](QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    edit->setText(PathText(fifo));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  CloseNextBox(seen);
  program.GEOLOGIE->ExporterImage1->trigger();
  head.join();
  ::sigaction(SIGPIPE, &previous, nullptr);

  EXPECT_EQ(seen->caption, "Erreur");
  EXPECT_EQ(seen->text,
            "Impossible d'écrire le fichier « tube.bmp » : le programme qui lisait ce "
            "tube s'est arrêté.");
  EXPECT_TRUE(program.GEOLOGIE->isVisible());
  EXPECT_EQ(program.GEOLOGIE->ListBox1->count(), entries);
  // And the window works on.
  program.GEOLOGIE->Sedim->click();
  EXPECT_EQ(program.GEOLOGIE->ListBox1->count(), entries + 1);
}

}  // namespace
}  // namespace terravel::broken_pipe_test
