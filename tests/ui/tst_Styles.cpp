// The colour panel's boxes under every Qt style installed: at their fixed
// sizes each shows three digits, and each hex box an eight-digit code, whole.
// The room is measured as QLineEdit lays out its text: the style's contents
// rectangle, less the text margins and the two pixels QLineEdit keeps.
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include "ToolSkip.h"
#include "WindowFixture.h"

namespace {

QRect TextRoom(const QLineEdit& box) {
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.rect = box.contentsRect();
  option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
  option.state |= QStyle::State_Sunken;
  if (box.isReadOnly()) option.state |= QStyle::State_ReadOnly;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  return contents.marginsRemoved(box.textMargins()).adjusted(2, 0, -2, 0);
}

// Debian's Qt 6 styles: Qt's own two and adwaita-qt6's pair.
const QStringList kStyles = {QStringLiteral("Fusion"), QStringLiteral("Windows"),
                             QStringLiteral("Adwaita"), QStringLiteral("Adwaita-Dark")};

}  // namespace

class StylesTest : public QObject {
  Q_OBJECT

 private slots:
  void textFitsTheBox_data();
  void textFitsTheBox();
};

void StylesTest::textFitsTheBox_data() {
  QTest::addColumn<QString>("style");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("text");
  QStringList styles = kStyles;
  for (const QString& key : QStyleFactory::keys()) {
    if (!styles.contains(key, Qt::CaseInsensitive)) styles << key;
  }
  for (const QString& style : styles) {
    for (const char* box : {"Edit1", "Edit2", "Edit3"}) {
      for (const char* text : {"255", "123", "100"}) {
        QTest::addRow("%s %s %s", qPrintable(style), box, text) << style << box << text;
      }
    }
    for (const char* box : {"PathColorHex", "InvertedColor"}) {
      for (const char* text : {"#FFFFFF", "#FFFF3E7", "#00007B"}) {
        QTest::addRow("%s %s %s", qPrintable(style), box, text) << style << box << text;
      }
    }
  }
}

void StylesTest::textFitsTheBox() {
  QFETCH(QString, style);
  QFETCH(QString, box);
  QFETCH(QString, text);
  if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
    SKIP_WITHOUT_TOOL(style + QStringLiteral(" is not installed (adwaita-qt6)"));
  QApplication::setStyle(style);
  QCOMPARE(QApplication::style()->name().toLower(), style.toLower());

  Window w;
  auto* edit = w.Find<QLineEdit>(box.toLatin1().constData());
  if (auto* mask = qobject_cast<widgets::MaskEdit*>(edit)) {
    QCOMPARE(edit->size(), QSize(33, 21));
    mask->setBoxText(text);
  } else {
    QCOMPARE(edit->size(), QSize(57, 21));
    edit->setText(text);
  }
  QCOMPARE(edit->text(), text);
  const QRect room = TextRoom(*edit);
  const QFontMetrics metrics = edit->fontMetrics();
  QVERIFY2(metrics.horizontalAdvance(text) <= room.width(),
           qPrintable(QStringLiteral("%1 px of text in %2 px").arg(metrics.horizontalAdvance(text)).arg(room.width())));
  QVERIFY2(metrics.height() <= room.height(),
           qPrintable(QStringLiteral("%1 px high in %2 px").arg(metrics.height()).arg(room.height())));
}

QTEST_MAIN(StylesTest)
#include "tst_Styles.moc"
