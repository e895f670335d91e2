// The command line: `velorin [SCHEME]`, --help and --version, besides the
// options Qt itself takes (-platform, -style, ...), which QApplication has
// already removed from the arguments by the time they are parsed here.
//
// ParseCommandLine decides what to do; main() does it. To add an option, add
// it to the parser in ParseCommandLine and a field or an Action for it below.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "widgets/Dialogs.h"

class TForm1;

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

// File names as text and back, byte for byte. A Linux file name is any bytes;
// each byte that is no part of valid UTF-8 becomes a lone surrogate
// U+DC80-U+DCFF, which no valid UTF-8 decodes to, and turns back into that
// byte, so that any name the shell gives reaches the file system unchanged.
[[nodiscard]] QString PathFromBytes(const QByteArray& bytes);
[[nodiscard]] std::string PathBytes(const QString& path);

// main()'s arguments in that form, where QCoreApplication::arguments() would
// replace the bytes of a name that is not UTF-8.
[[nodiscard]] QStringList ArgumentsFromBytes(int argc, const char* const* argv);

// Whether the raw arguments ask only for text (--help, --version), which
// needs no display and so no QApplication.
[[nodiscard]] bool AsksForTextOnly(int argc, const char* const* argv);

// The window's dialogs, with one difference: the open dialog can be answered
// once beforehand, so that a scheme of the command line goes through the very
// steps of Load. Everything else goes to the dialogs it wraps.
class CommandLineDialogs final : public widgets::Dialogs {
 public:
  explicit CommandLineDialogs(widgets::Dialogs& inner) : inner_(inner) {}

  void AnswerNextOpen(const QString& path) { nextOpen_ = path; }

  std::optional<QString> SaveFileName(QWidget* parent, const QString& preset,
                                      const QString& folder) override;
  std::optional<QString> ExportFileName(QWidget* parent, const QString& folder) override;
  std::optional<QString> OpenFileName(QWidget* parent, const QString& preset,
                                      const QString& folder) override;
  std::optional<QColor> Color(QWidget* parent, const QColor& initial) override;
  widgets::Answer Confirm(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;

 private:
  widgets::Dialogs& inner_;
  std::optional<QString> nextOpen_;
};

// Loads the scheme of the command line into the window exactly as Load does,
// as if the user had confirmed its path in the open dialog; its errors go to
// the window's error box. A path that does not exist is reported instead of
// loaded, since nobody picked it in a dialog. Call it once the window is shown.
void LoadAtStart(TForm1& window, CommandLineDialogs& dialogs, const QString& scheme);
