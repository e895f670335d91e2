#include "ExportCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "scheme/Export.h"
#include "scheme/SchemeFile.h"
#include "widgets/ErrorBox.h"
#include "widgets/Text.h"

using widgets::NativePath;

namespace {

constexpr int kMaxScale = 8;

void PrintError(const QString& message) {
  const QByteArray line = QStringLiteral("velorin: %1\n").arg(message).toLocal8Bit();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
}

}  // namespace

bool IsExportCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--export") == 0 || std::strncmp(argv[i], "--export=", 9) == 0) {
      return true;
    }
  }
  return false;
}

int ExportScheme(const ExportRequest& request) {
  try {
    scheme::ElementList elements = scheme::DefaultElements();
    QString name = QStringLiteral("Velorin");
    // Before reading the scheme: a wrong name fails at once.
    (void)widgets::ExportFormatOf(request.output);
    if (!request.scheme.isEmpty()) {
      // A scheme that cannot be read, or is missing, is reported rather than
      // exported as the all-black scheme a missing file loads as.
      try {
        widgets::WithPathAsTyped(request.scheme, [&] {
          scheme::LoadScheme(NativePath(request.scheme), elements, scheme::MissingFile::kIsAnError);
        });
      } catch (const widgets::MessageError& e) {
        // Said as a sentence, as the error box would.
        throw widgets::MessageError(widgets::ErrorBoxText(e.Message()));
      }
      name = QString::fromStdString(scheme::SchemeName(request.scheme.toStdString()));
    }
    widgets::WriteExport(request.output, elements, name, request.options);
    return 0;
  } catch (const widgets::MessageError& e) {
    PrintError(e.Message());
  } catch (const std::exception& e) {
    // The model's messages quote file text, which is Windows-1252.
    PrintError(widgets::ToQString(e.what()));
  }
  return 1;
}

QList<QCommandLineOption> ExportCommandOptions() {
  return {
      {QStringLiteral("export"),
       QStringLiteral("Write the scheme (default: the built-in one) to OUTPUT, in the format "
                      "its suffix names (%1), and exit.")
           .arg(QString::fromLatin1(scheme::ExportSuffixList())),
       QStringLiteral("OUTPUT")},
      {QStringLiteral("scale"), QStringLiteral("Image pixels per diagram pixel for .png, 1 to 8."),
       QStringLiteral("N"), QStringLiteral("2")},
      {QStringLiteral("background"),
       QStringLiteral("Paint the workspace grey behind the figures of a .png.")},
  };
}

int RunExportCommand(int argc, char** argv) {
  // No GUI application: nothing here may need a display.
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QList<QCommandLineOption> options = ExportCommandOptions();
  const QCommandLineOption& exportOption = options[0];
  const QCommandLineOption& scaleOption = options[1];
  const QCommandLineOption& backgroundOption = options[2];
  parser.addOptions(options);
  parser.addPositionalArgument(QStringLiteral("SCHEME"), QStringLiteral("The scheme to export."));
  if (!parser.parse(QCoreApplication::arguments())) {
    PrintError(parser.errorText());
    return 1;
  }
  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) {
    PrintError(QStringLiteral("an export takes one scheme, not %1").arg(positional.size()));
    return 1;
  }
  ExportRequest request;
  request.output = parser.value(exportOption);
  if (request.output.isEmpty()) {
    PrintError(QStringLiteral("--export needs the name of the file to write"));
    return 1;
  }
  request.scheme = positional.value(0);
  bool ok = false;
  request.options.scale = parser.value(scaleOption).toInt(&ok);
  if (!ok || request.options.scale < 1 || request.options.scale > kMaxScale) {
    PrintError(QStringLiteral("--scale takes a whole number from 1 to %1").arg(kMaxScale));
    return 1;
  }
  request.options.background = parser.isSet(backgroundOption);
  return ExportScheme(request);
}
