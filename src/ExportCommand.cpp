#include "ExportCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "scheme/Errors.h"
#include "scheme/Export.h"
#include "scheme/ProfileFile.h"
#include "scheme/SchemeFile.h"
#include "widgets/DiagramPainter.h"
#include "widgets/ErrorBox.h"
#include "widgets/PngImage.h"
#include "widgets/Text.h"

namespace {

constexpr int kMaxScale = 8;

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string PngBytes(const scheme::ElementList& elements, const ExportOptions& options,
                     const QString& path) {
  const auto bytes =
      widgets::PngBytes(widgets::DiagramImage(elements, options.scale, options.background));
  if (!bytes) throw widgets::MessageError(QStringLiteral("Unable to write to %1").arg(path));
  return bytes->toStdString();
}

// The format the suffix names; an unknown suffix is refused with the known ones.
scheme::ExportFormat FormatOf(const QString& path) {
  const auto format = scheme::ExportFormatFor(NativePath(path));
  if (!format) {
    throw widgets::MessageError(
        QStringLiteral("Unable to export to %1: the name must end in one of %2")
            .arg(path, QString::fromLatin1(scheme::ExportSuffixList())));
  }
  return *format;
}

void PrintError(const QString& message) {
  const QByteArray line = QStringLiteral("velorin: %1\n").arg(message).toLocal8Bit();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
}

}  // namespace

std::string ExportBytes(const QString& path, const scheme::ElementList& elements,
                        const QString& name, const ExportOptions& options) {
  const std::string utf8Name = name.toStdString();
  switch (FormatOf(path)) {
    case scheme::ExportFormat::Css:
      return scheme::ExportCss(elements, utf8Name);
    case scheme::ExportFormat::Html:
      return scheme::ExportHtml(elements, utf8Name);
    case scheme::ExportFormat::Svg:
      return scheme::ExportSvg(elements, utf8Name);
    case scheme::ExportFormat::Gpl:
      return scheme::ExportGpl(elements, utf8Name);
    case scheme::ExportFormat::Png:
      return PngBytes(elements, options, path);
  }
  return {};
}

void WriteExport(const QString& path, const scheme::ElementList& elements, const QString& name,
                 const ExportOptions& options) {
  const std::string bytes = ExportBytes(path, elements, name, options);
  try {
    // The same safe replace as a scheme save: links, owner, mode and ACL kept.
    scheme::RewriteProfileFile(NativePath(path),
                               [&bytes](std::string_view) { return std::optional(bytes); });
  } catch (const scheme::WriteError&) {
    // The model's message carries the path as bytes; show it as the user gave it.
    throw widgets::MessageError(QStringLiteral("Unable to write to %1").arg(path));
  }
}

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
    FormatOf(request.output);  // before reading the scheme: a wrong name fails at once
    if (!request.scheme.isEmpty()) {
      // A scheme that cannot be read, or is missing, is reported rather than
      // exported as the all-black scheme a missing file loads as.
      try {
        scheme::LoadScheme(NativePath(request.scheme), elements, scheme::MissingFile::kIsAnError);
      } catch (const scheme::ReadError& e) {
        throw widgets::MessageError(QStringLiteral("Unable to read %1: %2.")
                                        .arg(request.scheme, widgets::ToQString(e.Reason())));
      }
      name = QString::fromStdString(scheme::SchemeName(request.scheme.toStdString()));
    }
    WriteExport(request.output, elements, name, request.options);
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
                      "its suffix names (.css, .html, .svg, .png, .gpl), and exit."),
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
