// Work done off the GUI thread: in the order started, never on the GUI
// thread, its failure handed back on the GUI thread, the wait cursor up only
// while some is unfinished, and nothing cut short when the job goes away.
#include <QGuiApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <stdexcept>

#include "widgets/BackgroundJob.h"
#include "widgets/ErrorBox.h"

Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

bool WaitCursorIsUp() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

}  // namespace

class BackgroundJobTest : public QObject {
  Q_OBJECT

 private slots:
  void runsInOrderOffTheGuiThread();
  void failureComesBackOnTheGuiThread_data();
  void failureComesBackOnTheGuiThread();
  void goingAwayWaitsForTheWork();
};

void BackgroundJobTest::runsInOrderOffTheGuiThread() {
  widgets::BackgroundJob job;
  QMutex mutex;
  QList<int> order;
  bool onGuiThread = false;
  QSignalSpy finished(&job, &widgets::BackgroundJob::finished);
  for (int n = 1; n <= 3; ++n) {
    job.Start([&, n] {
      QThread::msleep(n == 1 ? 30 : 0);  // a slow first piece must still end first
      const QMutexLocker lock(&mutex);
      order.push_back(n);
      onGuiThread = onGuiThread || QThread::currentThread() == qApp->thread();
    });
  }
  QVERIFY(WaitCursorIsUp());
  QTRY_COMPARE(finished.size(), 3);
  QCOMPARE(order, (QList<int>{1, 2, 3}));
  QVERIFY(!onGuiThread);
  for (const QList<QVariant>& arguments : finished) {
    QVERIFY(!arguments.at(0).value<std::exception_ptr>());
  }
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void BackgroundJobTest::failureComesBackOnTheGuiThread_data() {
  QTest::addColumn<bool>("message");
  QTest::newRow("message for the error box") << true;
  QTest::newRow("any other exception") << false;
}

void BackgroundJobTest::failureComesBackOnTheGuiThread() {
  QFETCH(bool, message);
  widgets::BackgroundJob job;
  std::exception_ptr error;
  bool onGuiThread = false;
  connect(&job, &widgets::BackgroundJob::finished, this, [&](std::exception_ptr e) {
    error = e;
    onGuiThread = QThread::currentThread() == qApp->thread();
  });
  job.Start([message] {
    if (message) throw widgets::MessageError(QStringLiteral("Unable to write to x"));
    throw std::runtime_error("disk on fire");
  });
  QTRY_VERIFY(error != nullptr);
  QVERIFY(onGuiThread);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  try {
    std::rethrow_exception(error);
  } catch (const widgets::MessageError& e) {
    QVERIFY(message);
    QCOMPARE(e.Message(), QStringLiteral("Unable to write to x"));
  } catch (const std::runtime_error& e) {
    QVERIFY(!message);
    QCOMPARE(QByteArray(e.what()), QByteArray("disk on fire"));
  }
}

void BackgroundJobTest::goingAwayWaitsForTheWork() {
  std::atomic<bool> done = false;
  {
    widgets::BackgroundJob job;
    job.Start([&done] {
      QThread::msleep(50);
      done = true;
    });
  }
  QVERIFY(done);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(BackgroundJobTest)
#include "tst_BackgroundJob.moc"
