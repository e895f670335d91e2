#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <unistd.h>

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

// The length of the valid UTF-8 sequence at s[at], or 0.
int Utf8Length(const QByteArray& s, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(at);
  int length = 0;
  char32_t least = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, least = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - at < length) return 0;
  char32_t cp = b0 & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (byte(at + i) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString PathFromBytes(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (qsizetype at = 0; at < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (b < 0x80) {
      out += QChar(b);
      ++at;
    } else if (const int length = Utf8Length(bytes, at); length > 0) {
      out += QString::fromUtf8(bytes.constData() + at, length);
      at += length;
    } else {
      out += QChar(static_cast<char16_t>(0xDC00 + b));
      ++at;
    }
  }
  return out;
}

std::string PathBytes(const QString& path) {
  std::string out;
  out.reserve(static_cast<std::size_t>(path.size()));
  qsizetype run = 0;  // start of the text not yet written
  const auto flush = [&](qsizetype end) {
    if (end > run) out += path.mid(run, end - run).toStdString();
  };
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t u = path[i].unicode();
    const bool paired = i > 0 && QChar::isHighSurrogate(path[i - 1].unicode());
    if (u >= 0xDC80 && u <= 0xDCFF && !paired) {
      flush(i);
      out += static_cast<char>(u - 0xDC00);
      run = i + 1;
    }
  }
  flush(path.size());
  return out;
}

QStringList ArgumentsFromBytes(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << PathFromBytes(QByteArray(argv[i]));
  return arguments;
}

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

std::optional<QString> CommandLineDialogs::SaveFileName(QWidget* parent, const QString& preset,
                                                        const QString& folder) {
  return inner_.SaveFileName(parent, preset, folder);
}

std::optional<QString> CommandLineDialogs::ExportFileName(QWidget* parent, const QString& folder) {
  return inner_.ExportFileName(parent, folder);
}

std::optional<QString> CommandLineDialogs::OpenFileName(QWidget* parent, const QString& preset,
                                                        const QString& folder) {
  if (nextOpen_) {
    std::optional<QString> answer = std::move(nextOpen_);
    nextOpen_.reset();
    return answer;
  }
  return inner_.OpenFileName(parent, preset, folder);
}

std::optional<QColor> CommandLineDialogs::Color(QWidget* parent, const QColor& initial) {
  return inner_.Color(parent, initial);
}

widgets::Answer CommandLineDialogs::Confirm(QWidget* parent, const QString& text) {
  return inner_.Confirm(parent, text);
}

void CommandLineDialogs::ShowError(QWidget* parent, const QString& title, const QString& text) {
  inner_.ShowError(parent, title, text);
}

void LoadAtStart(TForm1& window, CommandLineDialogs& dialogs, const QString& scheme) {
  if (scheme.isEmpty()) return;
  if (::access(PathBytes(scheme).c_str(), F_OK) != 0) {
    // Loading it would turn every element black; the user did not pick it.
    widgets::RunGuarded(dialogs, &window, [&] {
      throw widgets::MessageError(QStringLiteral("Unable to read %1: no such file.").arg(scheme));
    });
    return;
  }
  dialogs.AnswerNextOpen(scheme);
  window.RunLoad();
}
