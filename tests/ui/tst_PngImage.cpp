// The export's PNG encoder: whatever it writes decodes to exactly the pixels
// that QImage::save's default PNG of the same image decodes to, for the
// diagram at several scales and for images it must write another way.
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QtTest>

#include "scheme/SchemeFile.h"
#include "widgets/DiagramPainter.h"
#include "widgets/PngImage.h"

namespace {

QImage Decoded(const QByteArray& bytes) {
  return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
}

QByteArray DefaultPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QImage Diagram(const char* scheme, int scale, bool background) {
  scheme::ElementList elements = scheme::DefaultElements();
  if (scheme != nullptr) {
    const QString path = QStringLiteral(VELORIN_SCHEMES "/%1.ini").arg(QLatin1String(scheme));
    scheme::LoadScheme(QFile::encodeName(path).toStdString(), elements,
                       scheme::MissingFile::kIsAnError);
  }
  return widgets::DiagramImage(elements, scale, background);
}

// Every pixel its own colour: more than a colour table holds.
QImage Gradient(int alpha) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixelColor(x, y, QColor(x * 4, y * 4, (x + y) * 2, alpha));
    }
  }
  return image;
}

// A few half-transparent colours: a table whose entries carry alpha.
QImage HalfTransparentBands() {
  QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(0, 0, 40, 10, QColor(255, 0, 0, 128));
  painter.fillRect(0, 10, 40, 10, QColor(0, 200, 30, 64));
  painter.fillRect(0, 20, 20, 10, QColor(10, 20, 30));
  return image;
}

// An opaque format keeps the top byte of a pixel but means nothing by it.
QImage StrayAlphaBits() {
  QImage image(3, 2, QImage::Format_RGB32);
  const QRgb raw[] = {0x12345678, 0x00ff0000, 0x7f00ff00, 0x12345678, 0xff0000ff, 0x00000000};
  for (int i = 0; i < 6; ++i) reinterpret_cast<QRgb*>(image.scanLine(i / 3))[i % 3] = raw[i];
  return image;
}

}  // namespace

class PngImageTest : public QObject {
  Q_OBJECT

 private slots:
  void decodesToTheDefaultPngsPixels_data();
  void decodesToTheDefaultPngsPixels();
  void nullImageIsRefused();
};

void PngImageTest::decodesToTheDefaultPngsPixels_data() {
  QTest::addColumn<QImage>("image");
  QTest::newRow("King Scale, scale 2") << Diagram("King Scale", 2, false);
  QTest::newRow("King Scale, scale 2, background") << Diagram("King Scale", 2, true);
  QTest::newRow("King Scale, scale 1") << Diagram("King Scale", 1, false);
  QTest::newRow("King Scale, scale 8, background") << Diagram("King Scale", 8, true);
  QTest::newRow("built-in scheme, scale 3") << Diagram(nullptr, 3, false);
  QTest::newRow("more than 256 colours, opaque") << Gradient(255);
  QTest::newRow("more than 256 colours, half transparent") << Gradient(100);
  QTest::newRow("half-transparent colours") << HalfTransparentBands();
  QTest::newRow("opaque, stray bits where alpha would be") << StrayAlphaBits();
}

void PngImageTest::decodesToTheDefaultPngsPixels() {
  QFETCH(QImage, image);
  QVERIFY(!image.isNull());
  const auto bytes = widgets::PngBytes(image);
  QVERIFY(bytes.has_value());
  const QImage decoded = Decoded(*bytes);
  QCOMPARE(decoded.size(), image.size());
  QCOMPARE(decoded, Decoded(DefaultPng(image)));
}

void PngImageTest::nullImageIsRefused() { QCOMPARE(widgets::PngBytes(QImage()), std::nullopt); }

QTEST_MAIN(PngImageTest)
#include "tst_PngImage.moc"
