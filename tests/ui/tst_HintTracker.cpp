// The application's hint changes with the long part of the hint under the
// pointer: the short part is only the tooltip, so moving between two controls
// that differ in it alone refills nothing.
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include "widgets/HintTracker.h"

class HintTrackerTest : public QObject {
  Q_OBJECT

 private slots:
  void changeFollowsLongPart_data() {
    QTest::addColumn<QByteArray>("from");  // null: no control under the pointer
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("changed");
    QTest::newRow("equal long parts, other short parts") << QByteArray("one|same") << QByteArray("two|same")
                                                         << false;
    QTest::newRow("equal short parts, other long parts") << QByteArray("same|one") << QByteArray("same|two")
                                                         << true;
    QTest::newRow("no bar: the whole text is the long part") << QByteArray("text") << QByteArray("short|text")
                                                              << false;
    QTest::newRow("long part up to the end only") << QByteArray("a|b|c") << QByteArray("x|b") << true;
    QTest::newRow("to no hint from a long part") << QByteArray("s|long") << QByteArray() << true;
    QTest::newRow("to no hint from an empty long part") << QByteArray("s|") << QByteArray() << false;
  }
  void changeFollowsLongPart() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, changed);
    QWidget window;
    auto* first = new QWidget(&window);
    auto* second = new QWidget(&window);
    widgets::SetHint(first, from.toStdString());
    if (!to.isNull()) widgets::SetHint(second, to.toStdString());
    widgets::HintTracker tracker;
    tracker.Evaluate(first, QPoint());
    QSignalSpy spy(&tracker, &widgets::HintTracker::hintChanged);
    tracker.Evaluate(to.isNull() ? nullptr : second, QPoint());
    QCOMPARE(spy.size(), changed ? 1 : 0);
  }
};

QTEST_MAIN(HintTrackerTest)
#include "tst_HintTracker.moc"
