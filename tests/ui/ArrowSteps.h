// A script of pointer steps for an arrow pair (the spinner, the up-down),
// shared by their tests. Each step is one of
//   "press <half>", "press-right <half>", "move <half>",
//   "release <half>", "release-right <half>"   (half: up, down or off)
// or "fire", which runs the pair's repeat timer as a real timer would when
// its interval has run out.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QtTest>

namespace test_support {

// Where the halves of a pair are, in its own coordinates.
struct ArrowHalves {
  QPoint up;
  QPoint down;
  QPoint off;  // outside the pair
};

inline void Fire(QTimer* timer) {
  if (!timer->isActive()) return;
  QTimerEvent event(timer->timerId());
  QCoreApplication::sendEvent(timer, &event);
}

inline void RunArrowStep(QWidget* pair, const ArrowHalves& halves, QTimer* timer, const QString& step) {
  const QStringList parts = step.split(QLatin1Char(' '));
  const QString& verb = parts.first();
  const QString half = parts.value(1);
  const QPoint at = half == QLatin1String("up") ? halves.up : half == QLatin1String("down") ? halves.down : halves.off;
  if (verb == QLatin1String("press")) {
    QTest::mousePress(pair, Qt::LeftButton, {}, at);
  } else if (verb == QLatin1String("press-right")) {
    QTest::mousePress(pair, Qt::RightButton, {}, at);
  } else if (verb == QLatin1String("move")) {
    QTest::mouseMove(pair, at);
  } else if (verb == QLatin1String("release")) {
    QTest::mouseRelease(pair, Qt::LeftButton, {}, at);
  } else if (verb == QLatin1String("release-right")) {
    QTest::mouseRelease(pair, Qt::RightButton, {}, at);
  } else if (verb == QLatin1String("fire")) {
    Fire(timer);
  } else {
    QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
  }
}

}  // namespace test_support
