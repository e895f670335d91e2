// The two-button spinner: a click on release over the pressed button, the
// 400 ms / 100 ms repeat while held (driven through its timer), pausing off
// the button, and the keyboard focus left where it was.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "ArrowSteps.h"
#include "widgets/SpinButton.h"

using test_support::ArrowHalves;
using widgets::SpinButton;

namespace {

constexpr QPoint kUpHalf(7, 4);
constexpr QPoint kDownHalf(7, 16);
constexpr QPoint kOutside(7, 40);

struct Window {
  QWidget top;
  QLineEdit* edit = new QLineEdit(&top);
  SpinButton* spin = new SpinButton(&top);

  Window() {
    top.resize(100, 30);
    edit->setGeometry(4, 4, 40, 21);
    spin->setGeometry(50, 4, 15, 21);
    top.show();
  }
};

constexpr ArrowHalves kHalves{kUpHalf, kDownHalf, kOutside};

}  // namespace

class SpinButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void constants() {
    QCOMPARE(SpinButton::kRepeatDelayMs, 400);
    QCOMPARE(SpinButton::kRepeatIntervalMs, 100);
  }

  // A script of steps (ArrowSteps.h); after each the clicks so far and the
  // timer ("off" or its interval).
  void clicks_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("states");
    QTest::newRow("up clicks on release, not on press")
        << QStringList{"press up", "release up"} << QStringList{"up 0 down 0 400", "up 1 down 0 off"};
    QTest::newRow("down clicks on release")
        << QStringList{"press down", "release down"} << QStringList{"up 0 down 0 400", "up 0 down 1 off"};
    QTest::newRow("release off the button gives no click")
        << QStringList{"press up", "move off", "release off"}
        << QStringList{"up 0 down 0 400", "up 0 down 0 400", "up 0 down 0 off"};
    QTest::newRow("release over the other button gives no click")
        << QStringList{"press up", "move down", "release down"}
        << QStringList{"up 0 down 0 400", "up 0 down 0 400", "up 0 down 0 off"};
    QTest::newRow("moving back before the release still clicks")
        << QStringList{"press down", "move off", "move down", "release down"}
        << QStringList{"up 0 down 0 400", "up 0 down 0 400", "up 0 down 0 400", "up 0 down 1 off"};
    QTest::newRow("held: first repeat after 400, then every 100")
        << QStringList{"press up", "fire", "fire", "fire", "release up"}
        << QStringList{"up 0 down 0 400", "up 1 down 0 100", "up 2 down 0 100", "up 3 down 0 100",
                       "up 4 down 0 off"};
    QTest::newRow("moving off pauses the repeats, moving back resumes")
        << QStringList{"press down", "fire", "move off", "fire", "fire", "move down", "fire", "release off"}
        << QStringList{"up 0 down 0 400", "up 0 down 1 100", "up 0 down 1 100", "up 0 down 1 100",
                       "up 0 down 1 100", "up 0 down 1 100", "up 0 down 2 100", "up 0 down 2 off"};
    QTest::newRow("off before the first repeat: it passes without a click")
        << QStringList{"press up", "move off", "fire", "move up", "fire"}
        << QStringList{"up 0 down 0 400", "up 0 down 0 400", "up 0 down 0 100", "up 0 down 0 100",
                       "up 1 down 0 100"};
    QTest::newRow("press outside the buttons does nothing")
        << QStringList{"press off", "move up", "release up"}
        << QStringList{"up 0 down 0 off", "up 0 down 0 off", "up 0 down 0 off"};
    QTest::newRow("right button does not click")
        << QStringList{"press-right up", "fire", "release-right up"}
        << QStringList{"up 0 down 0 off", "up 0 down 0 off", "up 0 down 0 off"};
    QTest::newRow("right button release does not end a left press")
        << QStringList{"press up", "release-right up", "release up"}
        << QStringList{"up 0 down 0 400", "up 0 down 0 400", "up 1 down 0 off"};
  }
  void clicks() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, states);
    Window w;
    QSignalSpy ups(w.spin, &SpinButton::upClick);
    QSignalSpy downs(w.spin, &SpinButton::downClick);
    auto* timer = w.spin->findChild<QTimer*>(QString::fromLatin1(SpinButton::kRepeatTimerName));
    QVERIFY(timer);
    QStringList seen;
    for (const QString& step : steps) {
      test_support::RunArrowStep(w.spin, kHalves, timer, step);
      seen << QStringLiteral("up %1 down %2 %3")
                  .arg(ups.size())
                  .arg(downs.size())
                  .arg(timer->isActive() ? QString::number(timer->interval()) : QStringLiteral("off"));
    }
    QCOMPARE(seen, states);
  }

  void focusStaysWhereItWas_data() {
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");
    QTest::newRow("up button") << kUpHalf << 1 << 0;
    QTest::newRow("down button") << kDownHalf << 0 << 1;
  }
  void focusStaysWhereItWas() {
    QFETCH(QPoint, where);
    QFETCH(int, ups);
    QFETCH(int, downs);
    Window w;
    w.top.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.edit->setFocus();
    QVERIFY(w.edit->hasFocus());
    QSignalSpy upSpy(w.spin, &SpinButton::upClick);
    QSignalSpy downSpy(w.spin, &SpinButton::downClick);
    QTest::mouseClick(w.spin, Qt::LeftButton, {}, where);
    QCOMPARE(upSpy.size(), ups);
    QCOMPARE(downSpy.size(), downs);
    QVERIFY(w.edit->hasFocus());
    QCOMPARE(w.spin->focusPolicy(), Qt::NoFocus);
  }

  void pressedHalfLooksSunken_data() {
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QPoint>("moveTo");
    QTest::addColumn<bool>("upperSunken");
    QTest::addColumn<bool>("lowerSunken");
    QTest::newRow("up pressed") << kUpHalf << kUpHalf << true << false;
    QTest::newRow("down pressed") << kDownHalf << kDownHalf << false << true;
    QTest::newRow("pressed but pointer off: raised again") << kUpHalf << kOutside << false << false;
  }
  void pressedHalfLooksSunken() {
    QFETCH(QPoint, where);
    QFETCH(QPoint, moveTo);
    QFETCH(bool, upperSunken);
    QFETCH(bool, lowerSunken);
    Window w;
    const QRect upper(0, 0, 15, 10);
    const QRect lower(0, 10, 15, 11);
    const QImage idle = w.spin->grab().toImage();
    QTest::mousePress(w.spin, Qt::LeftButton, {}, where);
    QTest::mouseMove(w.spin, moveTo);
    const QImage pressed = w.spin->grab().toImage();
    QTest::mouseRelease(w.spin, Qt::LeftButton, {}, moveTo);
    QCOMPARE(idle.copy(upper) != pressed.copy(upper), upperSunken);
    QCOMPARE(idle.copy(lower) != pressed.copy(lower), lowerSunken);
  }
};

QTEST_MAIN(SpinButtonTest)
#include "tst_SpinButton.moc"
