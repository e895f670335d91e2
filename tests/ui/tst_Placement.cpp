// Where the main window opens: at 386, 216 where all of it fits on the
// screen, otherwise moved only as far as needed, and no larger than the
// screen's free area, frame included. The rule on its own, then the window on
// the screen this run has (the suite runs this test on a large screen, on a
// small one, and on small ones at scale factors 1.5 and 2).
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
  QTest::addColumn<QRect>("expected");
  const QRect outer(386, 216, 459, 641);
  const QSize size = outer.size();
  QTest::newRow("fits: stays") << outer << QRect(0, 0, 1600, 1200) << outer;
  QTest::newRow("exactly fits") << outer << QRect(0, 0, 845, 857) << outer;
  QTest::newRow("1366 x 768: up only") << outer << QRect(0, 0, 1366, 768)
                                       << QRect(QPoint(386, 127), size);
  QTest::newRow("panel at the bottom") << outer << QRect(0, 0, 1366, 740)
                                       << QRect(QPoint(386, 99), size);
  QTest::newRow("narrow: left only") << outer << QRect(0, 0, 800, 1200)
                                     << QRect(QPoint(341, 216), size);
  QTest::newRow("both") << outer << QRect(0, 0, 640, 480) << QRect(181, 0, 459, 480);
  QTest::newRow("lower than the window: as high as the area")
      << outer << QRect(0, 0, 910, 512) << QRect(386, 0, 459, 512);
  QTest::newRow("larger than the area: the area")
      << outer << QRect(0, 30, 400, 500) << QRect(0, 30, 400, 500);
  QTest::newRow("above the area: title bar brought down")
      << QRect(386, -20, 459, 641) << QRect(0, 0, 1600, 1200) << QRect(QPoint(386, 0), size);
  QTest::newRow("left of the area: brought in")
      << QRect(-100, 216, 459, 641) << QRect(0, 0, 1600, 1200) << QRect(QPoint(0, 216), size);
  QTest::newRow("panel on the left and top") << outer << QRect(400, 250, 1200, 950)
                                             << QRect(QPoint(400, 250), size);
  QTest::newRow("panel on the top of a low screen")
      << outer << QRect(0, 24, 1024, 488) << QRect(386, 24, 459, 488);
  QTest::newRow("second screen to the right")
      << QRect(1800, 216, 459, 641) << QRect(1600, 0, 1366, 768)
      << QRect(QPoint(1800, 127), size);
  QTest::newRow("second screen above")
      << QRect(386, -700, 459, 641) << QRect(0, -512, 640, 512) << QRect(181, -512, 459, 512);
}

void PlacementTest::fitOnScreen() {
  QFETCH(QRect, frame);
  QFETCH(QRect, available);
  QFETCH(QRect, expected);
  const QRect fitted = widgets::FitOnScreen(frame, available);
  QCOMPARE(fitted, expected);
  QVERIFY(available.contains(fitted));
}

void PlacementTest::windowOnThisScreen_data() {
  QTest::addColumn<QSize>("screen");
  QTest::addColumn<QPoint>("expected");
  QTest::addColumn<QSize>("size");
  // The offscreen screens have no frames; the window reckons with the
  // classic 4, 27, 4, 4 frame all the same, and places its client area
  // inside it. Screens in logical pixels.
  QTest::newRow("large screen") << QSize(1600, 1200) << QPoint(386, 216) << QSize(451, 610);
  QTest::newRow("1366 x 768") << QSize(1366, 768) << QPoint(386, 154) << QSize(451, 610);
  // 1366 x 768 at 1.5: as high as the screen, frame included.
  QTest::newRow("1366 x 768 at 1.5") << QSize(911, 512) << QPoint(386, 27) << QSize(451, 481);
  // 1280 x 1024 at 2: also moved left to be wholly on it.
  QTest::newRow("1280 x 1024 at 2") << QSize(640, 512) << QPoint(185, 27) << QSize(451, 481);
}

void PlacementTest::windowOnThisScreen() {
  QFETCH(QSize, screen);
  QFETCH(QPoint, expected);
  QFETCH(QSize, size);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  if (available.size() != screen) QSKIP("another screen size in this run");
  Window w;
  QCOMPARE(w.form->pos(), expected);
  QCOMPARE(w.form->size(), size);
  // The classic frame around it lies on the screen too.
  QVERIFY(available.contains(w.form->geometry().marginsAdded(QMargins(4, 27, 4, 4))));
  // What does not fit is clipped, not squeezed: the diagram keeps its width.
  QCOMPARE(w.form->findChild<QWidget*>(QStringLiteral("Panel1"))->width(), 241);
}

QTEST_MAIN(PlacementTest)
#include "tst_Placement.moc"
