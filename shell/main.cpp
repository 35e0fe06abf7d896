#include <QApplication>

#include "platform/file_io.h"
#include "shell/Geo.h"
#include "shell/Geo1.h"
#include "shell/Geo2.h"
#include "shell/help_viewer.h"
#include "shell/qt_french.h"

int main(int argc, char* argv[]) {
  // What a write killed in an earlier run left in the working folder.
  terravel::RemoveStaleTemporaries(".");
  QApplication application(argc, argv);
  terravel::UseQtInFrench();

  // 1. The name the desktop shows for the running program. Not the display name, which Qt
  //    would append to every window title.
  QApplication::setApplicationName("Terravel");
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
  // 6. Show the main window.
  GEOLOGIE.show();
  return QApplication::exec();
}
