// Program entry: the main window, then the hidden help window, then the event
// loop until the main window has closed. No command-line arguments are read.
#include <QApplication>
#include <QSessionManager>

#include "Unit1.h"
#include "Unit2.h"
#include "WindowIcon.h"
#include "widgets/Dialogs.h"

int main(int argc, char* argv[]) {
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
                   [&Form1](QSessionManager& manager) { Form1.CommitData(manager); });
#endif

  Form1.show();
  return QApplication::exec();
}
