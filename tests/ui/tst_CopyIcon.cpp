// The copy buttons' picture: the program's own sheets whatever icon theme the
// desktop has, and legible on the button face in a light and a dark palette,
// also when the palette changes after the window was made.
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include "WindowFixture.h"

namespace {

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a) + 0.05;
  const double lb = luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

// The best contrast any opaque pixel of the picture has with the button face.
double BestContrast(const QImage& picture, const QColor& face) {
  double best = 1.0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      if (pixel.alpha() == 255) best = std::max(best, Contrast(pixel, face));
    }
  }
  return best;
}

QPalette Dark() {
  QPalette p(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24));
  p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  return p;
}

QPalette Light() {
  QPalette p(QColor(0xef, 0xef, 0xef), QColor(0xf6, 0xf5, 0xf4));
  p.setColor(QPalette::ButtonText, Qt::black);
  p.setColor(QPalette::Base, Qt::white);
  return p;
}

constexpr QRgb kThemeRed = 0xffff0000;

// An icon theme whose edit-copy picture is a red square.
void InstallRedTheme(const QTemporaryDir& dir) {
  const QString theme = dir.filePath(QStringLiteral("red"));
  QDir().mkpath(theme + QStringLiteral("/16x16/actions"));
  QFile index(theme + QStringLiteral("/index.theme"));
  if (!index.open(QIODevice::WriteOnly)) qFatal("cannot write the theme");
  index.write("[Icon Theme]\nName=red\nDirectories=16x16/actions\n\n"
              "[16x16/actions]\nSize=16\nType=Fixed\n");
  index.close();
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(kThemeRed);
  red.save(theme + QStringLiteral("/16x16/actions/edit-copy.png"));
  QIcon::setThemeSearchPaths({dir.path()});
  QIcon::setThemeName(QStringLiteral("red"));
}

}  // namespace

class CopyIconTest : public QObject {
  Q_OBJECT

 private slots:
  void legibleOnTheButtonFace_data();
  void legibleOnTheButtonFace();
};

void CopyIconTest::legibleOnTheButtonFace_data() {
  QTest::addColumn<QPalette>("before");
  QTest::addColumn<QPalette>("after");
  QTest::addColumn<QString>("button");
  QTest::newRow("light") << Light() << Light() << "SpeedButton1";
  QTest::newRow("dark") << Dark() << Dark() << "SpeedButton2";
  QTest::newRow("light, then dark") << Light() << Dark() << "SpeedButton1";
  QTest::newRow("dark, then light") << Dark() << Light() << "SpeedButton2";
}

void CopyIconTest::legibleOnTheButtonFace() {
  QFETCH(QPalette, before);
  QFETCH(QPalette, after);
  QFETCH(QString, button);
  QTemporaryDir themes;
  QVERIFY(themes.isValid());
  InstallRedTheme(themes);
  QVERIFY(!QIcon::fromTheme(QStringLiteral("edit-copy")).isNull());

  const QPalette original = QApplication::palette();
  QApplication::setPalette(before);
  Window w;
  QApplication::setPalette(after);
  auto* copy = w.Find<QToolButton>(button.toLatin1().constData());
  const QImage picture =
      copy->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  QApplication::setPalette(original);
  QIcon::setThemeName(QString());

  QVERIFY(!picture.isNull());
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x)
      QVERIFY2(picture.pixel(x, y) != kThemeRed, "the theme's picture is shown");
  }
  const QColor face = after.color(QPalette::Button);
  QVERIFY2(BestContrast(picture, face) >= 4.5,
           qPrintable(QStringLiteral("contrast %1").arg(BestContrast(picture, face))));
}

QTEST_MAIN(CopyIconTest)
#include "tst_CopyIcon.moc"
