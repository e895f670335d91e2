// The up-down arrows bound to a box: one step per press or arrow key, the
// range 0..255 without wrap-around, when clicked() is raised, and the repeat
// of a held arrow driven through its timer.
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include "ArrowSteps.h"
#include "widgets/MaskEdit.h"
#include "widgets/UpDown.h"

using test_support::ArrowHalves;
using widgets::MaskEdit;
using widgets::UpDown;

namespace {

// Points in the arrows' own coordinates: Window makes the arrows 12 by 21 pixels, so y 4 falls in
// the upper half, y 16 in the lower half, and y 40 lies below the widget altogether.
constexpr QPoint kUpHalf(6, 4);
constexpr QPoint kDownHalf(6, 16);
constexpr QPoint kOutside(6, 40);
// Handed to RunArrowStep so that scripted presses and moves hit the same points as the direct
// clicks in the tests below.
constexpr ArrowHalves kHalves{kUpHalf, kDownHalf, kOutside};

// Box and arrows are children of top and are deleted with it; the arrows start at x 37, which is
// the box's x 4 plus its width 33, so the two sit side by side.
struct Window {
  QWidget top;
  MaskEdit* box = new MaskEdit(&top);
  UpDown* arrows = new UpDown(&top);

  Window() {
    top.resize(100, 30);
    box->setGeometry(4, 4, 33, 21);
    arrows->setGeometry(37, 4, 12, 21);
    arrows->setBuddy(box);
    top.show();
  }

  // Looks the repeat timer up by its object name among the arrows' children; the result is null if
  // no child has that name, which holding() checks before using it.
  [[nodiscard]] QTimer* timer() const {
    return arrows->findChild<QTimer*>(QString::fromLatin1(UpDown::kRepeatTimerName));
  }
};

}  // namespace

class UpDownTest : public QObject {
  Q_OBJECT

 private slots:
  // Columns: the box's starting text, the value given to setPosition, the action, the box text and
  // position expected afterwards, how many times the action runs, and how many textChanged and
  // clicked signals are expected. As the rows show, results come back padded to three characters
  // ("99 ").
  void step_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("programPosition");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("clicks");
    QTest::newRow("up at 254 gives 255") << "254" << 254 << "up-click" << "255" << 255 << 1 << 1 << 1;
    QTest::newRow("up at 255 stays, nothing written")
        << "255" << 255 << "up-click" << "255" << 255 << 1 << 0 << 0;
    QTest::newRow("down at 0 stays, nothing written") << "0  " << 0 << "down-click" << "0  " << 0 << 1 << 0 << 0;
    QTest::newRow("down at 1 gives 0") << "1  " << 1 << "down-click" << "0  " << 0 << 1 << 1 << 1;
    QTest::newRow("Up key in the box") << "100" << 100 << "up-key" << "101" << 101 << 1 << 1 << 1;
    QTest::newRow("Down key in the box") << "100" << 100 << "down-key" << "99 " << 99 << 1 << 1 << 1;
    QTest::newRow("Up key at 255 stays") << "255" << 255 << "up-key" << "255" << 255 << 1 << 0 << 0;
    QTest::newRow("blank box counts as 0") << "   " << 0 << "up-click" << "1  " << 1 << 1 << 1 << 1;
    QTest::newRow("blank between digits counts as 0") << "2 5" << 0 << "up-click" << "1  " << 1 << 1 << 1 << 1;
    QTest::newRow("blanks around a number are trimmed") << " 55" << 55 << "down-key" << "54 " << 54 << 1 << 1 << 1;
    QTest::newRow("above the range, up brings the box to 255")
        << "300" << 300 << "up-click" << "255" << 255 << 1 << 1 << 0;
    QTest::newRow("above the range, down brings the box to 255 too")
        << "999" << 999 << "down-click" << "255" << 255 << 1 << 1 << 0;
    QTest::newRow("below the range, up brings the box to 0")
        << "-1 " << -1 << "up-click" << "0  " << 0 << 1 << 1 << 0;
    QTest::newRow("program position behind the box: clicked")
        << "100" << 50 << "up-click" << "101" << 101 << 1 << 1 << 1;
    QTest::newRow("step lands on the program position: no click")
        << "100" << 101 << "up-click" << "101" << 101 << 1 << 1 << 0;
    QTest::newRow("box at the bound, program position elsewhere: clicked")
        << "255" << 200 << "up-click" << "255" << 255 << 1 << 0 << 1;
    // Traced: the first click takes the box from 254 to 255, making one write and one click. The
    // next two clicks at the bound write nothing, yet each still raises clicked, so the totals are
    // writes 1 and clicks 3.
    QTest::newRow("stale program position: a click at each step, also at the bound")
        << "254" << 254 << "up-click" << "255" << 255 << 3 << 1 << 3;
  }
  void step() {
    QFETCH(QString, text);
    QFETCH(int, programPosition);
    QFETCH(QString, action);
    QFETCH(QString, expected);
    QFETCH(int, position);
    QFETCH(int, times);
    QFETCH(int, writes);
    QFETCH(int, clicks);
    Window w;
    {
      // The starting text goes in with the box's signals blocked, so nothing connected to the box
      // reacts to the setup.
      const QSignalBlocker blocker(w.box);
      w.box->setBoxText(text);
    }
    w.arrows->setPosition(programPosition);
    // Both spies are created after the setup, so they count only what the loop below causes.
    QSignalSpy writeSpy(w.box, &QLineEdit::textChanged);
    QSignalSpy clickSpy(w.arrows, &UpDown::clicked);
    for (int i = 0; i < times; ++i) {
      if (action == QLatin1String("up-click")) {
        QTest::mouseClick(w.arrows, Qt::LeftButton, {}, kUpHalf);
      } else if (action == QLatin1String("down-click")) {
        QTest::mouseClick(w.arrows, Qt::LeftButton, {}, kDownHalf);
      } else {
        // Any action other than the two clicks is sent as a key press to the box, not to the
        // arrows.
        QTest::keyClick(w.box, action == QLatin1String("up-key") ? Qt::Key_Up : Qt::Key_Down);
      }
    }
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(w.arrows->position(), position);
    QCOMPARE(writeSpy.size(), writes);
    QCOMPARE(clickSpy.size(), clicks);
  }

  // As in the colour panel: the box's change handler sets the position to
  // the box's number, so the arrow's own step raises no click after it.
  void positionFollowingTheBoxRaisesNoClick_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QString>("expected");
    QTest::newRow("up from 254") << "254" << kUpHalf << "255";
    QTest::newRow("down from 1") << "1  " << kDownHalf << "0  ";
  }
  void positionFollowingTheBoxRaisesNoClick() {
    QFETCH(QString, text);
    QFETCH(QPoint, where);
    QFETCH(QString, expected);
    Window w;
    w.box->setBoxText(text);
    w.arrows->setPosition(w.box->number());
    // The context object is the arrows, so the connection ends if they are deleted first. Because
    // the write triggers setPosition before the step finishes, the new value already equals the
    // position, and no click follows.
    QObject::connect(w.box, &QLineEdit::textChanged, w.arrows,
                     [&w] { w.arrows->setPosition(w.box->number()); });
    QSignalSpy clicks(w.arrows, &UpDown::clicked);
    QTest::mouseClick(w.arrows, Qt::LeftButton, {}, where);
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(clicks.size(), 0);
  }

  void setPositionWritesNothing_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("position");
    QTest::newRow("inside the range") << 17 << 17;
    QTest::newRow("above the range is clamped") << 300 << 255;
    QTest::newRow("below the range is clamped") << -5 << 0;
  }
  // setPosition only clamps and stores the value. The box keeps its own text, shown as "42 " after
  // padding, and neither signal fires.
  void setPositionWritesNothing() {
    QFETCH(int, set);
    QFETCH(int, position);
    Window w;
    w.box->setBoxText(QStringLiteral("42"));
    QSignalSpy writes(w.box, &QLineEdit::textChanged);
    QSignalSpy clicks(w.arrows, &UpDown::clicked);
    w.arrows->setPosition(set);
    QCOMPARE(w.arrows->position(), position);
    // The box keeps its own text of 42 although the position was set elsewhere, because the
    // position does not write to the box.
    QCOMPARE(w.box->text(), QStringLiteral("42 "));
    QCOMPARE(writes.size(), 0);
    QCOMPARE(clicks.size(), 0);
  }

  // A script of steps (ArrowSteps.h); after each the box's text and the
  // timer's state ("off" or its interval).
  void holding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("states");
    QTest::newRow("held up steps at once, then on each repeat")
        << "100" << QStringList{"press up", "fire", "fire", "release up", "fire"}
        << QStringList{"101 400", "102 100", "103 100", "103 off", "103 off"};
    QTest::newRow("held down steps down")
        << "2  " << QStringList{"press down", "fire", "fire", "release down"}
        << QStringList{"1   400", "0   100", "0   100", "0   off"};
    QTest::newRow("moving off pauses, moving back resumes")
        << "10 " << QStringList{"press up", "move off", "fire", "fire", "move up", "fire", "release up"}
        << QStringList{"11  400", "11  400", "11  100", "11  100", "11  100", "12  100", "12  off"};
    QTest::newRow("repeats stop at the bound")
        << "254" << QStringList{"press up", "fire", "fire", "release up"}
        << QStringList{"255 400", "255 100", "255 100", "255 off"};
    QTest::newRow("right button does not step")
        << "100" << QStringList{"press-right up", "fire", "release-right up"}
        << QStringList{"100 off", "100 off", "100 off"};
  }
  // After each step, the box text and the timer state are recorded, for example "101 400". The
  // first row traces as follows: pressing up steps once and arms the 400 ms delay; each fire steps
  // again and switches to 100; releasing stops the timer, so a later fire changes nothing.
  void holding() {
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, states);
    Window w;
    w.box->setBoxText(text);
    QTimer* timer = w.timer();
    QVERIFY(timer);
    QStringList seen;
    for (const QString& step : steps) {
      // Fires are driven through the timer pointer, so the test does not wait out real intervals.
      test_support::RunArrowStep(w.arrows, kHalves, timer, step);
      seen << w.box->text() + QLatin1Char(' ') +
                  (timer->isActive() ? QString::number(timer->interval()) : QStringLiteral("off"));
    }
    QCOMPARE(seen, states);
  }

  void focusStaysInTheBox_data() {
    QTest::addColumn<QPoint>("where");
    QTest::newRow("up arrow") << kUpHalf;
    QTest::newRow("down arrow") << kDownHalf;
  }
  void focusStaysInTheBox() {
    QFETCH(QPoint, where);
    Window w;
    // The window must be active for setFocus to take effect, and the test waits for that before
    // setting it.
    w.top.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.box->setFocus();
    QVERIFY(w.box->hasFocus());
    w.box->setBoxText(QStringLiteral("100"));
    QTest::mouseClick(w.arrows, Qt::LeftButton, {}, where);
    QVERIFY(w.box->text() != QLatin1String("100"));
    QVERIFY(w.box->hasFocus());
    // The arrows' NoFocus policy is what keeps focus in the box when they are clicked.
    QCOMPARE(w.arrows->focusPolicy(), Qt::NoFocus);
  }

  void pressedHalfLooksSunken_data() {
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<bool>("upperChanges");
    QTest::newRow("up pressed") << kUpHalf << true;
    QTest::newRow("down pressed") << kDownHalf << false;
  }
  void pressedHalfLooksSunken() {
    QFETCH(QPoint, where);
    QFETCH(bool, upperChanges);
    Window w;
    // The two rectangles split the 12 by 21 arrows at row 10. Only the half under the press should
    // look different from the idle grab.
    const QRect upper(0, 0, 12, 10);
    const QRect lower(0, 10, 12, 11);
    const QImage idle = w.arrows->grab().toImage();
    QTest::mousePress(w.arrows, Qt::LeftButton, {}, where);
    const QImage pressed = w.arrows->grab().toImage();
    QTest::mouseRelease(w.arrows, Qt::LeftButton, {}, where);
    QCOMPARE(idle.copy(upper) != pressed.copy(upper), upperChanges);
    QCOMPARE(idle.copy(lower) != pressed.copy(lower), !upperChanges);
    // After release, the whole widget must look the same as it did before the press.
    QCOMPARE(w.arrows->grab().toImage(), idle);
  }
};

// QTEST_MAIN creates the QApplication the widgets need, and runs each slot once per data row.
QTEST_MAIN(UpDownTest)
#include "tst_UpDown.moc"
