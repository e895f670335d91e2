// The model reads and writes profile files with a Windows-1252 table of its
// own (it has no Qt); the window converts with Qt's codec. Both must give the
// same character for each byte 0x80-0x9F, the range where Windows-1252 differs
// from Latin-1, or a hint would show one character and be saved as another.
#include <QtTest>
#include <string>

#include "scheme/ProfileEncoding.h"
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
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_Text.moc"
