#include "widgets/ExportFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <optional>
#include <string_view>

#include "scheme/ProfileFile.h"
#include "widgets/DiagramPainter.h"
#include "widgets/ErrorBox.h"
#include "widgets/Text.h"

namespace widgets {
namespace {

std::string PngBytes(const scheme::ElementList& elements, const ExportOptions& options,
                     const QString& path) {
  const QImage image = DiagramImage(elements, options.scale, options.background);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, "PNG")) {
    throw MessageError(QStringLiteral("Unable to write to %1").arg(path));
  }
  return bytes.toStdString();
}

}  // namespace

scheme::ExportFormat ExportFormatOf(const QString& path) {
  const auto format = scheme::ExportFormatFor(NativePath(path));
  if (!format) {
    throw MessageError(QStringLiteral("Unable to export to %1: the name must end in one of %2")
                           .arg(path, QString::fromLatin1(scheme::ExportSuffixList())));
  }
  return *format;
}

std::string ExportBytes(const QString& path, const scheme::ElementList& elements,
                        const QString& name, const ExportOptions& options) {
  const std::string utf8Name = name.toStdString();
  switch (ExportFormatOf(path)) {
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
  // The same safe replace as a scheme save: links, owner, mode and ACL kept.
  WithPathAsTyped(path, [&] {
    scheme::RewriteProfileFile(NativePath(path),
                               [&bytes](std::string_view) { return std::optional(bytes); });
  });
}

}  // namespace widgets
