#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include "ExportCommand.h"
#include "Unit1.h"
#include "widgets/ErrorBox.h"

namespace {

// A file manager may pass a file: URL where it was asked for a path.
QString LocalPath(const QString& argument) {
  if (argument.startsWith(QLatin1String("file:"))) {
    const QUrl url(argument);
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return argument;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Design colour schemes for the Qabalistic Tree of Life."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("scheme"),
                               QStringLiteral("A scheme file (.ini) to load at start."),
                               QStringLiteral("[SCHEME]"));
  // New options go here, each with its own field or Action in CommandLine.
  // The export's options are listed for --help only: main() hands a line
  // with --export to the export command before any parse here.
  parser.addOptions(ExportCommandOptions());

  CommandLine result;
  const QString program = QFileInfo(arguments.value(0, QStringLiteral("velorin"))).fileName();
  const bool parsed = parser.parse(arguments);
  // Help and version win over a mistake elsewhere on the line (such as a Qt
  // option that only QApplication knows, given with --help).
  if (parser.isSet(help)) {
    result.action = CommandLine::Action::Print;
    result.output = parser.helpText();
    return result;
  }
  if (parser.isSet(version)) {
    result.action = CommandLine::Action::Print;
    result.output = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                 QCoreApplication::applicationVersion());
    return result;
  }
  if (!parsed) {
    result.action = CommandLine::Action::Fail;
    result.output = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                        .arg(program, parser.errorText());
    return result;
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) {
    result.action = CommandLine::Action::Fail;
    result.output = QStringLiteral("%1: only one scheme can be opened at a time\n"
                                   "Try '%1 --help' for more information.\n")
                        .arg(program);
    return result;
  }
  if (!positional.isEmpty() && !positional.front().isEmpty()) {
    result.scheme = QFileInfo(LocalPath(positional.front())).absoluteFilePath();
  }
  return result;
}

bool AsksForTextOnly(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray argument(argv[i]);
    if (argument == "--") return false;
    for (const char* spelling : {"-h", "--help", "-help", "-?", "--help-all", "-v", "--version"}) {
      if (argument == spelling) return true;
    }
  }
  return false;
}

void LoadAtStart(TForm1& window, widgets::Dialogs& dialogs, const QString& scheme) {
  if (scheme.isEmpty()) return;
  widgets::RunGuarded(dialogs, &window, [&] {
    // Loading it would turn every element black; the user did not pick it.
    if (!QFileInfo::exists(scheme)) {
      throw widgets::MessageError(QStringLiteral("Unable to read %1: no such file.").arg(scheme));
    }
    window.LoadSchemeFile(scheme);
  });
}
