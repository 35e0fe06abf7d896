// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/version.h"
#include "shell/Geo.h"
#include "shell/Geo1.h"
#include "shell/Geo2.h"
#include "shell/command_line.h"
#include "shell/help_viewer.h"
#include "shell/qt_french.h"
#include "shell/user_folder.h"

namespace {

QtMessageHandler qt_message_handler = nullptr;

// While Qt starts, its one fatal failure is a platform that cannot open a display; Qt would
// abort. The program says in French what it needs and ends with a plain failure instead.
void NoDisplayIsAFailure(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (type != QtFatalMsg) {
    qt_message_handler(type, context, message);
    return;
  }
  std::cerr << terravel::kNoDisplay << std::flush;
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const terravel::CommandLine line = terravel::ParseCommandLine(args);
  switch (line.action) {
    case terravel::CommandLine::Action::kHelp:
      std::cout << terravel::kProgramHelp;
      return EXIT_SUCCESS;
    case terravel::CommandLine::Action::kVersion:
      std::cout << terravel::VersionText("terravel");
      return EXIT_SUCCESS;
    case terravel::CommandLine::Action::kMistake:
      std::cerr << "terravel\u00a0: " << line.mistake
                << "\nAide\u00a0: «\u00a0terravel --help\u00a0».\n";
      return 2;
    case terravel::CommandLine::Action::kRun:
      break;
  }

  // A reader of an exported FIFO that stops early fails the export, with its box.
  std::signal(SIGPIPE, SIG_IGN);
  qt_message_handler = qInstallMessageHandler(NoDisplayIsAFailure);
  QApplication application(argc, argv);
  qInstallMessageHandler(qt_message_handler);
  terravel::UseQtInFrench();

  // 1. The name the desktop shows for the running program, and its menu entry, whose icon and
  //    name the dock gives the window. Not the display name, which Qt would append to every
  //    window title.
  QApplication::setApplicationName("Terravel");
  QApplication::setDesktopFileName("fr.terravel.Terravel");
  std::optional<std::string> list = line.list;
  if (!terravel::EnterUserFolder(list)) return EXIT_FAILURE;
  // What a write killed in an earlier run left in the working folder.
  terravel::RemoveStaleTemporaries(".");
  // 2. The help viewer.
  terravel::HelpViewer help;
  help.SetHelpFile("GEOLOGIE.HLP");
  // 3. The main window; closing it ends the application.
  terravel::TGEOLOGIE GEOLOGIE(help);
  // 4. The options dialog.
  terravel::TGeologie1 Geologie1(&GEOLOGIE);
  // 5. The About box.
  terravel::TAboutBox AboutBox(&GEOLOGIE);
  GEOLOGIE.SetDialogs(Geologie1, AboutBox);
  // 6. Show the main window; a list named on the command line is loaded once it is up, as
  // "Charger" would.
  GEOLOGIE.show();
  if (list) {
    QTimer::singleShot(0, &GEOLOGIE, [&GEOLOGIE, &list] { GEOLOGIE.ChargerListe(*list); });
  }
  return QApplication::exec();
}
