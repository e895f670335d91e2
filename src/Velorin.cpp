// Program entry: the command line, the main window, then the hidden help
// window, then the event loop until the main window has closed. An export
// (--export) runs instead, without a window and without a display.
#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "CommandLine.h"
#include "ExportCommand.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowIcon.h"
#include "widgets/Dialogs.h"
#include "widgets/FontconfigStart.h"
#include "widgets/RasterThreads.h"
#include "widgets/WindowFont.h"

namespace {

void NameTheApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("Velorin"));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
}

// The parse's answer when it is text rather than a window; -1 to go on.
int Answer(const CommandLine& command) {
  if (command.action == CommandLine::Action::Run) return -1;
  const bool failed = command.action == CommandLine::Action::Fail;
  std::fputs(command.output.toLocal8Bit().constData(), failed ? stderr : stdout);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before any application object: an export needs no display.
  if (IsExportCommand(argc, argv)) return RunExportCommand(argc, argv);
  // Help, version and a mistake on the line are text, which needs no display
  // (QApplication would end the program without one).
  if (AnswersWithText(argc, argv)) {
    QCoreApplication app(argc, argv);
    NameTheApplication();
    return std::max(Answer(ParseCommandLine(WithoutToolkitOptions(QCoreApplication::arguments()))),
                    0);
  }
  // Meanwhile fontconfig reads its configuration.
  auto fontconfig = std::make_optional<widgets::FontconfigStart>();
  QApplication app(argc, argv);
  fontconfig.reset();
  NameTheApplication();
  widgets::KeepRasterThreadsFew();
  QApplication::setDesktopFileName(QStringLiteral("velorin"));

  // From argv itself, which QApplication has rid of its own options, so that
  // a scheme's name keeps its bytes.
  const CommandLine command = ParseCommandLine(ArgumentsFromBytes(argc, argv));
  if (const int code = Answer(command); code >= 0) return code;

  // The help window must not keep the program alive: the main window decides.
  app.setQuitOnLastWindowClosed(false);

  widgets::QtDialogs dialogs;
  // Made in their own font, so that their text boxes load no other.
  auto windowFont = std::make_optional<widgets::WindowFontAsDefault>(11);
  TForm1 Form1(dialogs);
  TForm2 Form2;
  windowFont.reset();
  SetWindowIconAfterFirstPaint(Form1);
  Form1.SetHelpWindow(&Form2);
  QObject::connect(&Form1, &TForm1::closed, &app, &QApplication::quit);

#ifndef QT_NO_SESSIONMANAGER
  // Log-off or shut-down asks the same question as closing the window.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &Form1,
                   [&Form1](QSessionManager& manager) { Form1.CommitData(manager); });
#endif

  Form1.show();
  // Once the event loop runs, so that an error box has the window behind it.
  QTimer::singleShot(0, &Form1, [&] { LoadAtStart(Form1, dialogs, command.scheme); });
  return QApplication::exec();
}
