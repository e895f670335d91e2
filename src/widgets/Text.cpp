#include "widgets/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>

namespace widgets {

QString ToQString(std::string_view bytes) {
  QStringDecoder decoder("windows-1252");
  return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToBytes(const QString& text) {
  QStringEncoder encoder("windows-1252");
  const QByteArray whole = encoder(text);
  if (!encoder.hasError()) return whole.toStdString();

  // Some character has no byte: encode one code point at a time to mark just those.
  std::string out;
  const auto points = text.toUcs4();
  for (const char32_t point : points) {
    QStringEncoder single("windows-1252");
    const QByteArray b = single(QString::fromUcs4(&point, 1));
    if (single.hasError() || b.size() != 1) {
      out += '?';
    } else {
      out += b.front();
    }
  }
  return out;
}

QString PlainToolTip(const QString& text) {
  QString lines = text;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Escaped and wrapped, so that text that looks like HTML shows its characters.
  return Qt::convertFromPlainText(lines, Qt::WhiteSpacePre);
}

}  // namespace widgets
