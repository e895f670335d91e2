#include "widgets/Text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

#include "scheme/ProfileEncoding.h"

namespace widgets {

// The model's own Windows-1252 table, a character at a time. Qt's codec for
// it would open ICU's converter: a megabyte of memory for 32 characters.
QString ToQString(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) *out++ = QChar(static_cast<char16_t>(scheme::profile::ToUnicode(byte)));
  return text;
}

QString PathFromBytes(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t at = 0; at < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (b < 0x80) {
      out += QChar(b);
      ++at;
      continue;
    }
    const scheme::profile::Utf8Sequence sequence = scheme::profile::DecodeUtf8Sequence(bytes, at);
    if (sequence.code) {
      out += QString::fromUcs4(&*sequence.code, 1);
    } else {
      // Every byte of a sequence that is no character is 0x80 or above.
      for (std::size_t i = 0; i < sequence.width; ++i) {
        out += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[at + i])));
      }
    }
    at += sequence.width;
  }
  return out;
}

std::string NativePath(const QString& path) {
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

std::string ToBytes(const QString& text) {
  // Code points, not UTF-16 units: a character beyond the BMP is one "?".
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (const char32_t point : text.toUcs4()) out += scheme::profile::FromUnicode(point);
  return out;
}

namespace {

QString UnixLines(const QString& text) {
  QString lines = text;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

}  // namespace

QString MemoText(const QString& display) {
  QString lines = display;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).remove(QLatin1Char('\r'));
  return lines;
}

QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) return {};
  // Escaped and wrapped, so that text that looks like HTML shows its characters.
  return Qt::convertFromPlainText(UnixLines(text), Qt::WhiteSpacePre);
}

QString ScreenToolTip(const QString& text, QPoint globalPos) {
  if (text.isEmpty()) return {};
  const QScreen* screen = QGuiApplication::screenAt(globalPos);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return PlainToolTip(text);

  // Room for the tooltip's frame and margins, and a line's worth of slack for
  // the rich-text layout's leading.
  const QFontMetrics metrics(QToolTip::font());
  constexpr int kFrame = 16;
  const QSize room = screen->availableGeometry().size() - QSize(kFrame, kFrame);
  const int lineHeight = std::max(1, metrics.lineSpacing() + 1);
  const qsizetype maxLines = std::max(1, room.height() / lineHeight - 1);
  const QString ellipsis(QChar(0x2026));

  QStringList lines = UnixLines(text).split(QLatin1Char('\n'));
  if (lines.size() > maxLines) {
    lines.resize(maxLines - 1);
    lines << ellipsis;
  }
  for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, room.width());
  return Qt::convertFromPlainText(lines.join(QLatin1Char('\n')), Qt::WhiteSpacePre);
}

QColor PaintColor(scheme::ColorValue value) {
  const scheme::Rgb rgb = scheme::PaintedRgb(value);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

scheme::ColorValue ColorValueOf(const QColor& color) {
  return scheme::Compose(color.blue(), color.green(), color.red());
}

}  // namespace widgets
