// Where the main window opens: at 386, 216 where all of it fits on the
// screen, otherwise moved only as far as needed. The rule on its own, then
// the window on the screen this run has (the suite runs this test once on a
// large and once on a small offscreen screen).
#include <QScreen>

#include "WindowFixture.h"
#include "widgets/WindowPlacement.h"

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void fitOnScreen_data();
  void fitOnScreen();
  void windowOnThisScreen_data();
  void windowOnThisScreen();
};

void PlacementTest::fitOnScreen_data() {
  QTest::addColumn<QRect>("frame");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QPoint>("expected");
  const QRect outer(386, 216, 459, 641);
  QTest::newRow("fits: stays") << outer << QRect(0, 0, 1600, 1200) << QPoint(386, 216);
  QTest::newRow("exactly fits") << outer << QRect(0, 0, 845, 857) << QPoint(386, 216);
  QTest::newRow("1366 x 768: up only") << outer << QRect(0, 0, 1366, 768) << QPoint(386, 127);
  QTest::newRow("panel at the bottom") << outer << QRect(0, 0, 1366, 740) << QPoint(386, 99);
  QTest::newRow("narrow: left only") << outer << QRect(0, 0, 800, 1200) << QPoint(341, 216);
  QTest::newRow("both") << outer << QRect(0, 0, 640, 480) << QPoint(181, 0);
  QTest::newRow("larger than the area: top-left kept on it")
      << outer << QRect(0, 30, 400, 500) << QPoint(0, 30);
  QTest::newRow("panel on the left and top") << outer << QRect(400, 250, 1200, 950)
                                             << QPoint(400, 250);
  QTest::newRow("second screen to the right")
      << QRect(1800, 216, 459, 641) << QRect(1600, 0, 1366, 768) << QPoint(1800, 127);
}

void PlacementTest::fitOnScreen() {
  QFETCH(QRect, frame);
  QFETCH(QRect, available);
  QFETCH(QPoint, expected);
  QCOMPARE(widgets::FitOnScreen(frame, available), expected);
}

void PlacementTest::windowOnThisScreen_data() {
  QTest::addColumn<QSize>("screen");
  QTest::addColumn<QPoint>("expected");
  // The offscreen screens have no frames; the window reckons with the
  // classic 459 x 641 outer size all the same.
  QTest::newRow("large screen") << QSize(1600, 1200) << QPoint(386, 216);
  QTest::newRow("1366 x 768") << QSize(1366, 768) << QPoint(386, 127);
}

void PlacementTest::windowOnThisScreen() {
  QFETCH(QSize, screen);
  QFETCH(QPoint, expected);
  if (QGuiApplication::primaryScreen()->availableGeometry().size() != screen) {
    QSKIP("another screen size in this run");
  }
  Window w;
  QCOMPARE(w.form->pos(), expected);
  QCOMPARE(w.form->size(), QSize(451, 610));
}

QTEST_MAIN(PlacementTest)
#include "tst_Placement.moc"
