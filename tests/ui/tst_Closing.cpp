// The help window and the close question: when closing asks, what each answer
// does, and that a save that did not happen never loses the unsaved scheme.
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "Unit2.h"
#include "WindowFixture.h"

using widgets::Answer;

class ClosingTest : public QObject {
  Q_OBJECT

 private slots:
  void closeRightAfterStartAsksNothing();
  void closeAfterLoadAsksNothing();
  void answers_data();
  void answers();
  void failedWriteAfterYesKeepsWindowAndAsksAgain();
  void questionEndsRunningDragWithoutDrop();
  void helpWindowIsOneAndKeepsItsPlace();
  void helpText();
  void helpMemoFollowsWindowSize_data();
  void helpMemoFollowsWindowSize();
};

void ClosingTest::closeRightAfterStartAsksNothing() {
  Window w;
  QSignalSpy closed(w.form.get(), &TForm1::closed);
  QVERIFY(w.form->close());
  QVERIFY(w.dialogs.confirmTexts.isEmpty());
  QCOMPARE(closed.count(), 1);
}

void ClosingTest::closeAfterLoadAsksNothing() {
  QTemporaryDir dir;
  Window w;
  w.Click("Hod");
  w.Load(dir.filePath("missing.ini"));
  QVERIFY(w.form->close());
  QVERIFY(w.dialogs.confirmTexts.isEmpty());
}

void ClosingTest::answers_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("fileChosen");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<bool>("written");
  QTest::addColumn<bool>("modifiedAfter");
  QTest::newRow("Cancel keeps everything") << int(Answer::Cancel) << false << false << false << true;
  QTest::newRow("No closes without saving") << int(Answer::No) << false << true << false << true;
  QTest::newRow("Yes saves and closes") << int(Answer::Yes) << true << true << true << false;
  QTest::newRow("Yes then cancelled file dialog stays open")
      << int(Answer::Yes) << false << false << false << true;
}

void ClosingTest::answers() {
  QFETCH(int, answer);
  QFETCH(bool, fileChosen);
  QFETCH(bool, closes);
  QFETCH(bool, written);
  QFETCH(bool, modifiedAfter);
  QTemporaryDir dir;
  const QString path = dir.filePath("scheme.ini");
  Window w;
  w.Click("Hod");
  QVERIFY(w.form->Modified());
  w.dialogs.confirmAnswers.push_back(Answer(answer));
  w.dialogs.saveAnswers.push_back(fileChosen ? std::optional<QString>(path) : std::nullopt);
  QSignalSpy closed(w.form.get(), &TForm1::closed);

  QCOMPARE(w.form->close(), closes);
  QCOMPARE(w.dialogs.confirmTexts, QStringList{QStringLiteral("Save changes?")});
  QCOMPARE(closed.count(), closes ? 1 : 0);
  QCOMPARE(QFile::exists(path), written);
  QCOMPARE(w.form->Modified(), modifiedAfter);
  QVERIFY(w.dialogs.errors.isEmpty());
  if (!closes) QVERIFY(w.form->isVisible());
}

void ClosingTest::failedWriteAfterYesKeepsWindowAndAsksAgain() {
  QTemporaryDir dir;
  Window w;
  w.Click("Hod");
  w.dialogs.confirmAnswers = {Answer::Yes, Answer::Cancel};
  w.dialogs.saveAnswers.push_back(dir.filePath("no folder/scheme.ini"));
  QVERIFY(!w.form->close());
  QCOMPARE(w.dialogs.errors.size(), 1);
  QVERIFY(w.dialogs.errors.front().startsWith(QStringLiteral("Unable to write to ")));
  QVERIFY(w.form->Modified());
  QVERIFY(!w.form->close());  // asks again: the scheme is still unsaved
  QCOMPARE(w.dialogs.confirmTexts.size(), 2);
}

void ClosingTest::questionEndsRunningDragWithoutDrop() {
  Window w;
  w.Click("Hod");  // something to save, so closing asks
  w.form->SetElementColor(w.Index("Malkuth"), scheme::kBlack);
  w.Press("Kether", Qt::RightButton);
  QVERIFY(QGuiApplication::overrideCursor() != nullptr);
  w.dialogs.confirmAnswers.push_back(Answer::Cancel);
  QVERIFY(!w.form->close());
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  w.Release(w.Diagram(), w.Centre("Malkuth"));
  QCOMPARE(w.ColorOf("Malkuth"), scheme::kBlack);
}

void ClosingTest::helpWindowIsOneAndKeepsItsPlace() {
  Window w;
  TForm2 help;
  w.form->SetHelpWindow(&help);
  QVERIFY(!help.isVisible());
  QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
  QTest::mouseClick(w.Find("Button3"), Qt::LeftButton);
  QVERIFY(help.isVisible());
  QCOMPARE(help.pos(), QPoint(26, 44));
  help.setGeometry(100, 120, 300, 200);
  help.close();
  QVERIFY(!help.isVisible());
  QTest::mouseClick(w.Find("Button3"), Qt::LeftButton);
  QTest::mouseClick(w.Find("Button3"), Qt::LeftButton);
  QVERIFY(help.isVisible());
  QCOMPARE(help.geometry(), QRect(100, 120, 300, 200));
  const QWidgetList windows = QApplication::topLevelWidgets();
  QCOMPARE(std::count_if(windows.begin(), windows.end(),
                         [](QWidget* t) { return qobject_cast<TForm2*>(t) != nullptr; }),
           1);
}

void ClosingTest::helpText() {
  TForm2 help;
  // Not shown yet: the memo is made on demand, with its text.
  const auto* memo = help.Memo();
  QVERIFY(memo != nullptr);
  QCOMPARE(help.findChild<QPlainTextEdit*>("Memo1"), memo);
  QVERIFY(memo->isReadOnly());
  const QString expected = QStringLiteral(
      "Velorin version 1.0\n\nHints:\n\nLoad King Scale.ini for an example.\n\n"
      "You can drag Colors from one object to \nanother.\n\n"
      "Click on an object to view its color \nsettings.\n\n"
      "Key into value, or use the spinners or the \nColor Common Dialog to set colors. The \n"
      "larger Spinners step by ten.\n\n"
      "You can use the HTML Hex color codes \nto create Qabalisticly color coded Web \npages. :)\n\n"
      "If you edit the .ini files for a particular \nscheme you can customize the Hint data \n"
      "that displays for each object.  This \ninformation is loaded when you load an \n"
      ".ini file.  Saving a new .ini file scheme \nsaves the default Hint data with the \nscheme.");
  QCOMPARE(memo->toPlainText(), expected);
  QCOMPARE(memo->toPlainText().split('\n').size(), 27);
}

// The memo fills the help window at any size and breaks its lines at its width.
void ClosingTest::helpMemoFollowsWindowSize_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("breaks");  // some help line needs two rows
  QTest::newRow("as made") << QSize(212, 271) << false;
  QTest::newRow("narrow") << QSize(120, 300) << true;
  QTest::newRow("wide and low") << QSize(500, 90) << false;
  QTest::newRow("a little narrower") << QSize(170, 200) << true;
}

void ClosingTest::helpMemoFollowsWindowSize() {
  QFETCH(QSize, size);
  QFETCH(bool, breaks);
  TForm2 help;
  help.show();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  help.resize(size);
  auto* memo = help.findChild<QPlainTextEdit*>("Memo1");
  QVERIFY(memo != nullptr);
  QVERIFY(memo->isVisible());  // made as the window showed, and shown with it
  QCOMPARE(memo->geometry(), QRect(QPoint(), size));
  const int room = memo->viewport()->width();
  bool broken = false;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
    memo->document()->documentLayout()->blockBoundingRect(block);  // lays the block out
    broken = broken || block.layout()->lineCount() > 1;
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
      // Blanks at a line's end may hang past the edge; the text itself may not.
      const QTextLine line = block.layout()->lineAt(i);
      const QString text = block.text().mid(line.textStart(), line.textLength()).trimmed();
      QVERIFY2(QFontMetrics(memo->font()).horizontalAdvance(text) <= room, qPrintable(text));
    }
  }
  QCOMPARE(broken, breaks);
}

QTEST_MAIN(ClosingTest)
#include "tst_Closing.moc"
