#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <array>
#include <unistd.h>

#include "ExportCommand.h"
#include "Unit1.h"
#include "widgets/ErrorBox.h"
#include "widgets/Text.h"

namespace {

// A file manager may pass a file: URL where it was asked for a path.
QString LocalPath(const QString& argument) {
  if (argument.startsWith(QLatin1String("file:"))) {
    const QUrl url(argument);
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return argument;
}

// The options of QGuiApplication, QApplication and the X11 platform, as
// they remove them from the command line, with one dash or two.
constexpr std::array kToolkitFlags{"reverse", "widgetcount", "testability", "nograb", "dograb",
                                   "sync"};
constexpr std::array kToolkitOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "display", "name", "visual",
    "ncols", "cmap", "im", "inputstyle", "style", "stylesheet", "qmljsdebugger", "dialogs",
    "fontengine"};

template <std::size_t N>
bool Names(const std::array<const char*, N>& names, QStringView name) {
  return std::any_of(names.begin(), names.end(),
                     [name](const char* n) { return name == QLatin1String(n); });
}

// The parse of a line; the texts it prints are made only once they are due,
// since the help text needs an application object.
class Parse {
 public:
  explicit Parse(const QStringList& arguments)
      : help_(parser_.addHelpOption()), version_(parser_.addVersionOption()) {
    parser_.setApplicationDescription(
        QStringLiteral("Design colour schemes for the Qabalistic Tree of Life."));
    parser_.addPositionalArgument(QStringLiteral("scheme"),
                                  QStringLiteral("A scheme file (.ini) to load at start."),
                                  QStringLiteral("[SCHEME]"));
    // New options go here, each with its own field or Action in CommandLine.
    // The export's options are listed for --help only: main() hands a line
    // with --export to the export command before any parse here.
    parser_.addOptions(ExportCommandOptions());
    parsed_ = parser_.parse(arguments);
  }

  // Help and version win over a mistake elsewhere on the line.
  [[nodiscard]] bool AsksForHelp() const { return parser_.isSet(help_) || AsksForQtOptions(); }
  [[nodiscard]] bool AsksForQtOptions() const { return parser_.isSet(QStringLiteral("help-all")); }
  [[nodiscard]] bool AsksForVersion() const { return !AsksForHelp() && parser_.isSet(version_); }
  [[nodiscard]] bool AsksForText() const { return AsksForHelp() || AsksForVersion(); }

  // What is wrong with the line, or nothing.
  [[nodiscard]] QString Mistake() const {
    if (!parsed_) return parser_.errorText();
    if (parser_.positionalArguments().size() > 1) {
      return QStringLiteral("only one scheme can be opened at a time.");
    }
    for (const QString& exportOnly : {QStringLiteral("scale"), QStringLiteral("background")}) {
      if (parser_.isSet(exportOnly)) {
        return QStringLiteral("--%1 goes with --export.").arg(exportOnly);
      }
    }
    return {};
  }

  // With --help-all, also the names of Qt's own options, which QApplication
  // would take before any parse here.
  [[nodiscard]] QString HelpText() const {
    QString text = parser_.helpText();
    if (!AsksForQtOptions()) return text;
    QStringList names;
    for (const char* name : kToolkitOptionsWithValue) {
      names << QStringLiteral("-%1 VALUE").arg(QLatin1String(name));
    }
    for (const char* name : kToolkitFlags) names << QStringLiteral("-%1").arg(QLatin1String(name));
    return text + QStringLiteral("\nQt's options (see the Qt documentation):\n  %1\n")
                      .arg(names.join(QStringLiteral("\n  ")));
  }
  [[nodiscard]] QStringList Positional() const { return parser_.positionalArguments(); }

 private:
  QCommandLineParser parser_;
  QCommandLineOption help_;
  QCommandLineOption version_;
  bool parsed_ = false;
};

}  // namespace

QStringList ArgumentsFromBytes(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << widgets::PathFromBytes(argv[i]);
  return arguments;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  const Parse parse(arguments);
  CommandLine result;
  if (parse.AsksForHelp()) {
    result.action = CommandLine::Action::Print;
    result.output = parse.HelpText();
    return result;
  }
  if (parse.AsksForVersion()) {
    result.action = CommandLine::Action::Print;
    result.output = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                 QCoreApplication::applicationVersion());
    return result;
  }
  if (const QString mistake = parse.Mistake(); !mistake.isEmpty()) {
    // One line, as a shell user expects of a usage error.
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("velorin"))).fileName();
    result.action = CommandLine::Action::Fail;
    result.output = QStringLiteral("%1: %2 Try '%1 --help' for more information.\n")
                        .arg(program, mistake);
    return result;
  }
  const QStringList positional = parse.Positional();
  if (!positional.isEmpty() && !positional.front().isEmpty()) {
    result.scheme = QFileInfo(LocalPath(positional.front())).absoluteFilePath();
  }
  return result;
}

QStringList WithoutToolkitOptions(const QStringList& arguments) {
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
      kept.append(argument);
      continue;
    }
    QStringView name = QStringView(argument).mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0) {
      if (Names(kToolkitOptionsWithValue, name.left(equals))) continue;
    } else if (Names(kToolkitFlags, name)) {
      continue;
    } else if (Names(kToolkitOptionsWithValue, name)) {
      ++i;  // and its value
      continue;
    }
    kept.append(argument);
  }
  return kept;
}

bool AnswersWithText(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const Parse parse(WithoutToolkitOptions(arguments));
  return parse.AsksForText() || !parse.Mistake().isEmpty();
}

void LoadAtStart(TForm1& window, widgets::Dialogs& dialogs, const QString& scheme) {
  if (scheme.isEmpty()) return;
  widgets::RunGuarded(dialogs, &window, [&] {
    // Loading it would turn every element black; the user did not pick it.
    if (::access(widgets::NativePath(scheme).c_str(), F_OK) != 0) {
      throw widgets::MessageError(QStringLiteral("Unable to read %1: no such file.").arg(scheme));
    }
    window.LoadSchemeFile(scheme);
  });
}
