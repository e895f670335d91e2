// The command line: `velorin [SCHEME]`, --help and --version, besides the
// options Qt itself takes (-platform, -style, ...), which QApplication has
// already removed from the arguments by the time they are parsed here.
//
// ParseCommandLine decides what to do; main() does it. To add an option, add
// it to the parser in ParseCommandLine and a field or an Action for it below.
#pragma once

#include <QString>
#include <QStringList>

class TForm1;

namespace widgets {
class Dialogs;
}

struct CommandLine {
  enum class Action {
    Run,    // show the window, loading `scheme` if it is not empty
    Print,  // print `output` on standard output and end with exit code 0
    Fail,   // print `output` on standard error and end with exit code 1
  };
  Action action = Action::Run;
  QString scheme;  // absolute path of the scheme to load, or empty
  QString output;
};

// arguments as QCoreApplication::arguments() gives them (program name first).
[[nodiscard]] CommandLine ParseCommandLine(const QStringList& arguments);

// Whether the raw arguments ask only for text (--help, --version), which
// needs no display and so no QApplication.
[[nodiscard]] bool AsksForTextOnly(int argc, const char* const* argv);

// Loads the scheme of the command line into the window exactly as Load does
// once its path is confirmed; its errors go to the error box of dialogs, the
// window's. A path that does not exist is reported instead of loaded, since
// nobody picked it in a dialog. Call it once the window is shown.
void LoadAtStart(TForm1& window, widgets::Dialogs& dialogs, const QString& scheme);
