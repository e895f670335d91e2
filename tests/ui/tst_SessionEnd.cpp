// The end of the desktop session (log-off or shut-down) as the session
// manager's commit-data request reaches the window, answered through a
// stand-in for QSessionManager: which answers refuse the end, that a refusal
// is a cancel alone, and that once the end is allowed its quit closes the
// window without asking a second time. The quit is the last test: it ends
// the application's event loops for good.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "WindowFixture.h"

using widgets::Answer;

namespace {

struct StandInManager {
  bool interaction = true;
  QStringList calls;
  bool allowsInteraction() const { return interaction; }
  void release() { calls << QStringLiteral("release"); }
  void cancel() { calls << QStringLiteral("cancel"); }
};

}  // namespace

class SessionEndTest : public QObject {
  Q_OBJECT

 private slots:
  void commitData_data();
  void commitData();
  void userCloseAfterAllowedEndStillAsks();
  void sessionQuitAfterNoAsksNoMore();
};

void SessionEndTest::commitData_data() {
  QTest::addColumn<bool>("modified");
  QTest::addColumn<bool>("interaction");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("fileChosen");
  QTest::addColumn<QStringList>("calls");
  QTest::addColumn<int>("questions");
  const QStringList release{"release"};
  const QStringList cancel{"cancel"};
  QTest::newRow("nothing to save: ends without a question")
      << false << true << int(Answer::Cancel) << false << release << 0;
  QTest::newRow("No: ends") << true << true << int(Answer::No) << false << release << 1;
  QTest::newRow("Yes and saved: ends") << true << true << int(Answer::Yes) << true << release << 1;
  QTest::newRow("Cancel: refused, never released")
      << true << true << int(Answer::Cancel) << false << cancel << 1;
  QTest::newRow("Yes, file dialog cancelled: refused")
      << true << true << int(Answer::Yes) << false << cancel << 1;
  QTest::newRow("no leave to interact: ends without a question")
      << true << false << int(Answer::Cancel) << false << release << 0;
}

void SessionEndTest::commitData() {
  QFETCH(bool, modified);
  QFETCH(bool, interaction);
  QFETCH(int, answer);
  QFETCH(bool, fileChosen);
  QFETCH(QStringList, calls);
  QFETCH(int, questions);
  QTemporaryDir dir;
  const QString path = dir.filePath("scheme.ini");
  Window w;
  if (modified) w.Click("Hod");
  w.dialogs.confirmAnswers.push_back(Answer(answer));
  w.dialogs.saveAnswers.push_back(fileChosen ? std::optional<QString>(path) : std::nullopt);
  StandInManager manager;
  manager.interaction = interaction;
  w.form->CommitData(manager);
  QCOMPARE(manager.calls, calls);
  QCOMPARE(w.dialogs.confirmTexts.size(), questions);
  QCOMPARE(QFile::exists(path), fileChosen);
  QVERIFY(w.form->isVisible());  // the window waits for the session's quit
}

void SessionEndTest::userCloseAfterAllowedEndStillAsks() {
  // Another program may stop the log-off after "No": a close of the user's
  // own then asks as ever, since the changes are still unsaved.
  Window w;
  w.Click("Hod");
  w.dialogs.confirmAnswers = {Answer::No, Answer::Cancel};
  StandInManager manager;
  w.form->CommitData(manager);
  QCOMPARE(manager.calls, QStringList{"release"});
  QVERIFY(!w.form->close());
  QCOMPARE(w.dialogs.confirmTexts.size(), 2);
}

void SessionEndTest::sessionQuitAfterNoAsksNoMore() {
  Window w;
  w.Click("Hod");
  w.dialogs.confirmAnswers = {Answer::No, Answer::Cancel};
  QSignalSpy closed(w.form.get(), &TForm1::closed);
  StandInManager manager;
  w.form->CommitData(manager);
  // The session ends: the application quits, closing its windows.
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &quit);
  QCOMPARE(w.dialogs.confirmTexts.size(), 1);
  QCOMPARE(closed.count(), 1);
  QVERIFY(!w.form->isVisible());
}

QTEST_MAIN(SessionEndTest)
#include "tst_SessionEnd.moc"
