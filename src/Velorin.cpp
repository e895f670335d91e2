// Program entry: the main window, then the hidden help window, then the event
// loop until the main window has closed. An export (--export) runs instead,
// without a window.
#include <QApplication>
#include <QSessionManager>

#include "ExportCommand.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowIcon.h"
#include "widgets/Dialogs.h"

int main(int argc, char* argv[]) {
  if (IsExportCommand(argc, argv)) return RunExportCommand(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velorin"));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));
  QApplication::setDesktopFileName(QStringLiteral("velorin"));
  QApplication::setWindowIcon(WindowIcon());
  // The help window must not keep the program alive: the main window decides.
  app.setQuitOnLastWindowClosed(false);

  widgets::QtDialogs dialogs;
  TForm1 Form1(dialogs);
  TForm2 Form2;
  Form1.SetHelpWindow(&Form2);
  QObject::connect(&Form1, &TForm1::closed, &app, &QApplication::quit);

#ifndef QT_NO_SESSIONMANAGER
  // Log-off or shut-down asks the same question as closing the window.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &Form1,
                   [&Form1](QSessionManager& manager) {
                     if (!manager.allowsInteraction()) return;
                     const bool mayEnd = Form1.FormCloseQuery();
                     manager.release();
                     if (!mayEnd) manager.cancel();
                   });
#endif

  Form1.show();
  return QApplication::exec();
}
