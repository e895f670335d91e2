// The model reads and writes profile files with a Windows-1252 table of its
// own (it has no Qt), and the window converts through the same table. Each
// byte must give the character Qt's codec for Windows-1252 gives, and each
// character the byte it gives, or a hint would show one character and be
// saved as another.
// A colour crosses here too: as painted, and back from the colour dialog.
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>
#include <cstdint>
#include <string>

#include "scheme/ProfileEncoding.h"
#include "widgets/PointerPixel.h"
#include "widgets/Text.h"

class TextTest : public QObject {
  Q_OBJECT

 private slots:
  void highBytesAgree_data() {
    QTest::addColumn<int>("byte");
    for (int b = 0x80; b <= 0x9F; ++b) {
      QTest::newRow(("0x" + QByteArray::number(b, 16).toUpper()).constData()) << b;
    }
  }
  void highBytesAgree() {
    QFETCH(int, byte);
    const std::string bytes(1, static_cast<char>(byte));
    const QString shown = widgets::ToQString(bytes);
    QCOMPARE(shown.size(), 1);
    const char32_t qtCode = shown.at(0).unicode();
    QCOMPARE(static_cast<uint>(scheme::profile::ToUnicode(bytes[0])), static_cast<uint>(qtCode));
    QCOMPARE(static_cast<int>(static_cast<unsigned char>(scheme::profile::FromUnicode(qtCode))), byte);
    QCOMPARE(widgets::ToBytes(shown), bytes);

    // A file with a UTF-8 mark holds the same character as Qt writes it.
    std::string utf8;
    scheme::profile::AppendEncoded(utf8, bytes, scheme::profile::Encoding::Utf8);
    QCOMPARE(QByteArray::fromStdString(utf8), shown.toUtf8());
  }

  void memoText_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF breaks the line") << "a\r\nb" << "a\nb";
    QTest::newRow("lone CR breaks nothing") << "a\rb" << "ab";
    QTest::newRow("CR before CR LF") << "a\r\r\nb" << "a\nb";
    QTest::newRow("CR LF after a lone CR") << "a\rb\r\nc" << "ab\nc";
    QTest::newRow("empty") << "" << "";
  }
  void memoText() {
    QFETCH(QString, display);
    QFETCH(QString, shown);
    QCOMPARE(widgets::MemoText(display), shown);
  }

  void pixelAt_data() {
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("pixel");
    // At a scale factor of 1.5, device column 235 is logical 156.67.
    QTest::newRow("past the middle stays in its pixel") << QPointF(156.67, 99.5) << QPoint(156, 99);
    QTest::newRow("whole numbers") << QPointF(157, 0) << QPoint(157, 0);
    QTest::newRow("left of the widget") << QPointF(-0.33, -1.5) << QPoint(-1, -2);
  }
  void pixelAt() {
    QFETCH(QPointF, position);
    QFETCH(QPoint, pixel);
    QCOMPARE(widgets::PixelAt(position), pixel);
  }

  void everyByteReadsAsQtsCodecReadsIt() {
    for (int b = 0; b <= 0xFF; ++b) {
      const char byte = static_cast<char>(b);
      QStringDecoder codec("windows-1252");
      QCOMPARE(widgets::ToQString(std::string(1, byte)), codec(QByteArrayView(&byte, 1)));
    }
  }

  void everyCharacterWritesAsQtsCodecWritesIt() {
    for (char32_t point = 0; point < 0x110000; ++point) {
      if (point >= 0xD800 && point < 0xE000) continue;  // no character of its own
      const QString text = QString::fromUcs4(&point, 1);
      QStringEncoder codec("windows-1252");
      const QByteArray byte = codec(text);
      const std::string expected = codec.hasError() ? "?" : byte.toStdString();
      if (widgets::ToBytes(text) != expected) QFAIL(qPrintable(QString::number(point, 16)));
    }
  }

  void textWrites_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin-1 and the high range") << QStringLiteral("K\u00E9ther \u20AC\u2122") << QByteArray("K\xE9ther \x80\x99");
    QTest::newRow("a character beyond the BMP is one ?") << QString::fromUcs4(U"a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("a lone surrogate is one ?") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")) << QByteArray("a?b");
    QTest::newRow("NUL kept") << QString(QChar(0)) << QByteArray(1, '\0');
    QTest::newRow("empty") << QString() << QByteArray();
  }
  void textWrites() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(widgets::ToBytes(text)), bytes);
  }

  void paintColor_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("painted");
    QTest::addColumn<int>("back");  // the value the painted colour gives back
    QTest::newRow("white") << 16777215 << QColor(255, 255, 255) << 16777215;
    QTest::newRow("red is the low byte") << 0x123456 << QColor(0x56, 0x34, 0x12) << 0x123456;
    QTest::newRow("bits 24-31 ignored") << 0x7F123456 << QColor(0x56, 0x34, 0x12) << 0x123456;
    QTest::newRow("blue 999 keeps its low byte") << 999 * 65536 << QColor(0, 0, 0xE7) << 0xE70000;
    QTest::newRow("minus one is white") << -1 << QColor(255, 255, 255) << 16777215;
    QTest::newRow("int32 min is black") << static_cast<int>(INT32_MIN) << QColor(0, 0, 0) << 0;
  }
  void paintColor() {
    QFETCH(int, value);
    QFETCH(QColor, painted);
    QFETCH(int, back);
    QCOMPARE(widgets::PaintColor(value), painted);
    QCOMPARE(widgets::ColorValueOf(widgets::PaintColor(value)), back);
  }

  void colorValueOf_data() {
    QTest::addColumn<QColor>("chosen");
    QTest::addColumn<int>("value");
    QTest::newRow("pure red") << QColor(255, 0, 0) << 255;
    QTest::newRow("pure blue") << QColor(0, 0, 255) << 16711680;
    QTest::newRow("components in blue, green, red order") << QColor(1, 2, 3) << 0x030201;
    QTest::newRow("alpha ignored") << QColor(1, 2, 3, 0) << 0x030201;
  }
  void colorValueOf() {
    QFETCH(QColor, chosen);
    QFETCH(int, value);
    QCOMPARE(widgets::ColorValueOf(chosen), value);
  }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_Text.moc"
