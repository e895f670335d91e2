// The hint display's colours follow the selected element and the colour
// boxes, but its scroll bar keeps its palette: a palette change there would
// repaint the bar and, with each new palette, add the style's cached images
// of it anew, so memory grew with every press.
#include <QScrollBar>

#include "WindowFixture.h"
#include "scheme/ColorValue.h"

namespace {

void UntilIdle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

class HintDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void coloursChangeScrollBarStays_data();
  void coloursChangeScrollBarStays();
};

void HintDisplayTest::coloursChangeScrollBarStays_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QColor>("base");
  QTest::addColumn<QColor>("text");
  // Hod is dark brown, Netzach pale blue: base and text both change.
  const QColor hod(60, 30, 20);
  const QColor hodInverse(195, 225, 235);
  QTest::newRow("press on another element") << "press" << hod << hodInverse;
  QTest::newRow("digit typed into a box") << "type" << QColor(200, 240, 60) << QColor(55, 15, 195);
  QTest::newRow("drop onto another element") << "drop" << hod << hodInverse;
  QTest::newRow("Ctrl+V onto the selection") << "paste" << hod << hodInverse;
}

void HintDisplayTest::coloursChangeScrollBarStays() {
  QFETCH(QString, action);
  QFETCH(QColor, base);
  QFETCH(QColor, text);
  Window w;
  w.SetColor("Hod", scheme::Compose(20, 30, 60));
  w.SetColor("Netzach", scheme::Compose(250, 240, 200));
  w.Click("Netzach");
  UntilIdle();
  QScrollBar* bar = w.Memo()->verticalScrollBar();
  const qint64 key = bar->palette().cacheKey();
  const QImage before = bar->grab().toImage();

  if (action == "press") {
    w.Click("Hod");
  } else if (action == "type") {
    w.Box(1)->setFocus();
    w.Box(1)->selectAll();
    QTest::keyClicks(w.Box(1), "60");  // blue 250 -> 60
  } else if (action == "drop") {
    w.Press("Hod");
    w.Release(w.Diagram(), w.Centre("Netzach"));
  } else {
    w.Click("Hod");
    w.Diagram()->setFocus();
    QTest::keyClick(w.Diagram(), Qt::Key_C, Qt::ControlModifier);
    w.Click("Netzach");
    QTest::keyClick(w.Diagram(), Qt::Key_V, Qt::ControlModifier);
  }
  UntilIdle();

  QCOMPARE(w.MemoBase(), base);
  QCOMPARE(w.MemoText(), text);
  QCOMPARE(bar->palette().cacheKey(), key);
  if (action == "type") QCOMPARE(bar->grab().toImage(), before);  // same text: same bar
}

QTEST_MAIN(HintDisplayTest)
#include "tst_HintDisplay.moc"
