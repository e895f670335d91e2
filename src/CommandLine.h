// The command line: `velorin [SCHEME]`, --help and --version, besides the
// options Qt itself takes (-platform, -style, ...), which QApplication has
// already removed from the arguments by the time they are parsed here. A
// line that gets text rather than a window is judged before QApplication,
// without Qt's options, so that it needs no display.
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

// arguments as ArgumentsFromBytes gives them (program name first).
[[nodiscard]] CommandLine ParseCommandLine(const QStringList& arguments);

// main()'s arguments with each file name's bytes kept (widgets::PathFromBytes),
// where QCoreApplication::arguments() would replace the bytes of a name that
// is not UTF-8.
[[nodiscard]] QStringList ArgumentsFromBytes(int argc, const char* const* argv);

// The arguments without the options that QApplication takes for itself
// (-platform, -style=Fusion, --reverse, ...), so that the rest can be judged
// before there is a QApplication, which needs a display.
[[nodiscard]] QStringList WithoutToolkitOptions(const QStringList& arguments);

// Whether the raw arguments get text rather than a window: --help, --version
// or a mistake on the line. Such a line is answered without a display.
[[nodiscard]] bool AnswersWithText(int argc, const char* const* argv);

// Loads the scheme of the command line into the window exactly as Load does
// once its path is confirmed; its errors go to the error box of dialogs, the
// window's. A path that does not exist is reported instead of loaded, since
// nobody picked it in a dialog. Call it once the window is shown.
void LoadAtStart(TForm1& window, widgets::Dialogs& dialogs, const QString& scheme);
