// A caption sized by FitToText has the size Qt's own auto-size gives it, for
// plain one-line text in the fonts and styles the window meets, and for the
// labels it hands to adjustSize() itself.
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>

#include "widgets/LabelSize.h"
#include "widgets/WindowFont.h"

class LabelSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void sameAsAdjustSize_data();
  void sameAsAdjustSize();
};

void LabelSizeTest::sameAsAdjustSize_data() {
  QTest::addColumn<QString>("style");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("pixelSize");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QString>("variant");

  const struct {
    const char* name;
    const char* text;
  } texts[] = {{"caption", "Green"},
               {"narrow", "l"},
               {"empty", ""},
               {"accents", "\xc3\x84pfel \xc3\xa9t\xc3\xa9"},
               {"ampersand", "Red & Blue"},
               {"spaces", "  Blue  "}};
  const struct {
    const char* name;
    int pixelSize;
    bool bold;
  } fonts[] = {{"window font", 11, false}, {"bold", 13, true}, {"large", 24, false}};
  // Adwaita, the desktop's style, where adwaita-qt6 is installed; CI installs it.
  QStringList styles = {QStringLiteral("Fusion"), QStringLiteral("Windows")};
  if (QStyleFactory::keys().contains(QStringLiteral("Adwaita"), Qt::CaseInsensitive) ||
      qEnvironmentVariableIsSet("CI")) {
    styles << QStringLiteral("Adwaita");
  }
  for (const QString& style : styles) {
    for (const auto& t : texts) {
      for (const auto& f : fonts) {
        QTest::addRow("%s, %s, %s", qPrintable(style), t.name, f.name)
            << style << QString::fromUtf8(t.text) << f.pixelSize << f.bold << "plain";
      }
    }
  }
  // Labels that are not one plain line go through adjustSize() itself.
  for (const char* variant : {"margin", "indent", "frame", "word wrap", "two lines", "rich text"}) {
    QTest::addRow("Fusion, %s", variant) << "Fusion" << "Blue and green" << 11 << false << variant;
  }
}

void LabelSizeTest::sameAsAdjustSize() {
  QFETCH(QString, style);
  QFETCH(QString, text);
  QFETCH(int, pixelSize);
  QFETCH(bool, bold);
  QFETCH(QString, variant);

  const std::unique_ptr<QStyle> theStyle(QStyleFactory::create(style));
  QVERIFY(theStyle);
  QWidget parent;
  parent.setFont(widgets::WindowFont(pixelSize, bold));
  const auto make = [&] {
    auto* label = new QLabel(&parent);
    label->setStyle(theStyle.get());
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (variant == QLatin1String("margin")) label->setMargin(3);
    if (variant == QLatin1String("indent")) label->setIndent(5);
    if (variant == QLatin1String("frame")) label->setFrameShape(QFrame::Box);
    if (variant == QLatin1String("word wrap")) label->setWordWrap(true);
    if (variant == QLatin1String("two lines")) label->setText(text + QStringLiteral("\nRed"));
    if (variant == QLatin1String("rich text")) {
      label->setTextFormat(Qt::RichText);
      label->setText(QStringLiteral("<b>") + text + QStringLiteral("</b>"));
    }
    label->move(80, 28);
    return label;
  };
  QLabel* byQt = make();
  QLabel* fitted = make();
  byQt->adjustSize();
  widgets::FitToText(fitted);
  QCOMPARE(fitted->geometry(), byQt->geometry());
}

QTEST_MAIN(LabelSizeTest)
#include "tst_LabelSize.moc"
