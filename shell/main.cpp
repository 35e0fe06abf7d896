// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "files/own_files.h"
#include "platform/file_io.h"
#include "platform/translation.h"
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

// What Qt says while it starts, held back: its one fatal failure is a platform that cannot
// open a display, which Qt would abort on after two lines in English. The program then says
// in French what it needs, alone, and ends with a plain failure; once started, Qt's lines are
// passed on as they came.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<HeldMessage> held_messages;

void HoldUntilStarted(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    held_messages.push_back({type, context.category != nullptr ? context.category : "", message});
    return;
  }
  std::cerr << terravel::Tr(terravel::kNoDisplay) << std::flush;
  std::_Exit(EXIT_FAILURE);
}

void PassOnHeldMessages() {
  for (const HeldMessage& held : held_messages) {
    const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
    qt_message_handler(held.type, context, held.text);
  }
  held_messages.clear();
}

}  // namespace

int main(int argc, char* argv[]) {
  terravel::SetLanguage(terravel::LanguageOfProcess());
  const std::vector<std::string> args(argv + 1, argv + argc);
  const terravel::CommandLine line = terravel::ParseCommandLine(args);
  switch (line.action) {
    case terravel::CommandLine::Action::kHelp:
      std::cout << terravel::Tr(terravel::kProgramHelp);
      return EXIT_SUCCESS;
    case terravel::CommandLine::Action::kVersion:
      std::cout << terravel::VersionText("terravel");
      return EXIT_SUCCESS;
    case terravel::CommandLine::Action::kMistake:
      std::cerr << terravel::Filled(terravel::Tr("terravel\u00a0: %1\nAide\u00a0: «\u00a0terravel "
                                                 "--help\u00a0».\n"),
                                    {line.mistake});
      return 2;
    case terravel::CommandLine::Action::kRun:
      break;
  }

  // A reader of an exported FIFO that stops early fails the export, with its box.
  std::signal(SIGPIPE, SIG_IGN);
  qt_message_handler = qInstallMessageHandler(HoldUntilStarted);
  QApplication application(argc, argv);
  qInstallMessageHandler(qt_message_handler);
  PassOnHeldMessages();
  terravel::UseQtIn(terravel::CurrentLanguage());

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
  help.SetHelpFile(terravel::HelpFileName());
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
