// The three-position digit box: overwrite typing, blanking deletions, the
// program's write, and the order of text changes when a handler rewrites the
// box in the middle of an edit.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>
#include <memory>
#include <optional>

#include "widgets/MaskEdit.h"

using widgets::MaskEdit;

namespace {

// The box in a shown window, between two ordinary edits for Tab and Backtab.
struct Window {
  QWidget top;
  QLineEdit* before = new QLineEdit(&top);
  MaskEdit* box = new MaskEdit(&top);
  QLineEdit* after = new QLineEdit(&top);

  Window() {
    top.resize(200, 30);
    before->setGeometry(4, 4, 60, 21);
    box->setGeometry(70, 4, 33, 21);
    after->setGeometry(110, 4, 60, 21);
    top.show();
  }
};

// Puts text into the box with the caret at `start`, selecting `length` from there.
void Place(MaskEdit* box, const QString& text, int start, int length) {
  const QSignalBlocker blocker(box);
  box->setBoxText(text);
  if (length > 0) {
    box->setSelection(start, length);
  } else {
    box->setCursorPosition(start);
  }
}

QStringList Texts(const QSignalSpy& spy) {
  QStringList texts;
  for (const QList<QVariant>& args : spy) texts << args.at(0).toString();
  return texts;
}

}  // namespace

class MaskEditTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QApplication::clipboard()->clear(); }

  void typing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("refused");
    QTest::newRow("digit overwrites at the caret") << "255" << 0 << 0 << "1" << "155" << 1 << false;
    QTest::newRow("digits in a row fill a blank box") << "   " << 0 << 0 << "12" << "12 " << 2 << false;
    QTest::newRow("digit fills the blank between digits") << "2 5" << 1 << 0 << "0" << "205" << 2 << false;
    QTest::newRow("last position can be typed") << "12 " << 2 << 0 << "3" << "123" << 3 << false;
    QTest::newRow("typing at the end is refused") << "255" << 3 << 0 << "1" << "255" << 3 << true;
    QTest::newRow("a fourth digit is refused") << "   " << 0 << 0 << "1234" << "123" << 3 << true;
    QTest::newRow("letter refused") << "255" << 1 << 0 << "a" << "255" << 1 << true;
    QTest::newRow("space refused") << "2 5" << 1 << 0 << " " << "2 5" << 1 << true;
    QTest::newRow("minus refused") << " 55" << 0 << 0 << "-" << " 55" << 0 << true;
    QTest::newRow("digit over a selection goes to its first position")
        << "255" << 1 << 2 << "7" << "27 " << 2 << false;
    QTest::newRow("digit over the whole text") << "255" << 0 << 3 << "4" << "4  " << 1 << false;
    QTest::newRow("letter over a selection keeps it") << "255" << 0 << 3 << "x" << "255" << 3 << true;
  }
  void typing() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    QFETCH(bool, refused);
    Window w;
    Place(w.box, text, start, length);
    QSignalSpy refusals(w.box, &MaskEdit::inputRefused);
    QTest::keyClicks(w.box, typed);
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(w.box->cursorPosition(), caret);
    QCOMPARE(!refusals.isEmpty(), refused);
  }

  void keys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("Delete blanks the first digit, gap kept")
        << "255" << 0 << 0 << QKeySequence("Del") << " 55" << 0 << "";
    QTest::newRow("Delete at the end does nothing") << "255" << 3 << 0 << QKeySequence("Del") << "255" << 3 << "";
    QTest::newRow("Backspace blanks before the caret")
        << "255" << 2 << 0 << QKeySequence("Backspace") << "2 5" << 1 << "";
    QTest::newRow("Backspace at the start does nothing")
        << "255" << 0 << 0 << QKeySequence("Backspace") << "255" << 0 << "";
    QTest::newRow("Backspace over a blank moves back")
        << "2 5" << 2 << 0 << QKeySequence("Backspace") << "2 5" << 1 << "";
    QTest::newRow("Delete blanks the selection") << "255" << 0 << 2 << QKeySequence("Del") << "  5" << 0 << "";
    QTest::newRow("Backspace blanks the selection")
        << "255" << 1 << 2 << QKeySequence("Backspace") << "2  " << 1 << "";
    QTest::newRow("Ctrl+X cuts the selection to blanks")
        << "255" << 1 << 1 << QKeySequence("Ctrl+X") << "2 5" << 1 << "5";
    QTest::newRow("Shift+Delete cuts everything to blanks")
        << "2 5" << 0 << 3 << QKeySequence("Shift+Del") << "   " << 0 << "2 5";
    QTest::newRow("cut without a selection does nothing")
        << "255" << 1 << 0 << QKeySequence("Ctrl+X") << "255" << 1 << "";
    QTest::newRow("Ctrl+C copies the blanks too") << "2 5" << 0 << 3 << QKeySequence("Ctrl+C") << "2 5" << 3 << "2 5";
    QTest::newRow("Ctrl+Backspace deletes no word")
        << "255" << 3 << 0 << QKeySequence("Ctrl+Backspace") << "255" << 3 << "";
    QTest::newRow("Ctrl+Delete deletes no word") << "255" << 0 << 0 << QKeySequence("Ctrl+Del") << "255" << 0 << "";
    QTest::newRow("undo does not restore a blanked digit")
        << "255" << 0 << 0 << QKeySequence("Del, Ctrl+Z") << " 55" << 0 << "";
    QTest::newRow("undo after typing keeps the digit")
        << "255" << 0 << 0 << QKeySequence("9, Ctrl+Z, Ctrl+Shift+Z") << "955" << 1 << "";
    QTest::newRow("Escape keeps the edit") << "255" << 0 << 0 << QKeySequence("Del, Esc") << " 55" << 0 << "";
    QTest::newRow("Up is not an edit of the box") << "255" << 1 << 0 << QKeySequence("Up") << "255" << 1 << "";
    QTest::newRow("arrows move over blanks") << "2 5" << 0 << 0 << QKeySequence("Right, Right") << "2 5" << 2 << "";
    // A chord with a digit is a shortcut somewhere, never typing.
    QTest::newRow("Ctrl+digit types nothing") << "255" << 0 << 0 << QKeySequence("Ctrl+1") << "255" << 0 << "";
    QTest::newRow("Alt+digit types nothing") << "255" << 1 << 0 << QKeySequence("Alt+7") << "255" << 1 << "";
    QTest::newRow("Ctrl+digit over a selection keeps it")
        << "255" << 0 << 3 << QKeySequence("Ctrl+4") << "255" << 3 << "";
  }
  void keys() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    QFETCH(QString, clipboard);
    Window w;
    Place(w.box, text, start, length);
    QTest::keySequence(w.box, keys);
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(w.box->cursorPosition(), caret);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
  }

  void paste_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refused");
    QTest::newRow("digits go in as typed") << "12" << "   " << 0 << 0 << QKeySequence("Ctrl+V") << "12 " << false;
    QTest::newRow("Shift+Insert pastes too") << "7" << "255" << 1 << 0 << QKeySequence("Shift+Ins") << "275" << false;
    QTest::newRow("paste over a selection starts at its first position")
        << "8" << "255" << 1 << 2 << QKeySequence("Ctrl+V") << "28 " << false;
    QTest::newRow("a letter refuses the whole paste") << "1a" << "   " << 0 << 0 << QKeySequence("Ctrl+V") << "   " << true;
    QTest::newRow("a blank refuses the whole paste") << "1 2" << "255" << 0 << 3 << QKeySequence("Ctrl+V") << "255" << true;
    QTest::newRow("a minus refuses the paste") << "-1" << "   " << 0 << 0 << QKeySequence("Ctrl+V") << "   " << true;
    QTest::newRow("digits beyond the end are refused") << "1234" << "   " << 0 << 0 << QKeySequence("Ctrl+V") << "123" << true;
  }
  void paste() {
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    QFETCH(bool, refused);
    Window w;
    Place(w.box, text, start, length);
    QApplication::clipboard()->setText(pasted);
    QSignalSpy refusals(w.box, &MaskEdit::inputRefused);
    QTest::keySequence(w.box, keys);
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(!refusals.isEmpty(), refused);
  }

  void contextMenu_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::newRow("Cut blanks the selection") << "edit-cut" << "" << "2  " << "55";
    QTest::newRow("Delete blanks without copying") << "edit-delete" << "" << "2  " << "";
    QTest::newRow("Paste types over the selection") << "edit-paste" << "9" << "29 " << "9";
  }
  void contextMenu() {
    QFETCH(QString, action);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, expected);
    QFETCH(QString, clipboardAfter);
    Window w;
    Place(w.box, QStringLiteral("255"), 1, 2);
    if (!clipboardBefore.isEmpty()) QApplication::clipboard()->setText(clipboardBefore);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w.box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.box, &event);
    const std::unique_ptr<QMenu> menu(w.box->findChild<QMenu*>());
    QVERIFY(menu);
    for (const char* absent : {"edit-undo", "edit-redo"}) {
      QVERIFY(!menu->findChild<QAction*>(QString::fromLatin1(absent)));
    }
    auto* item = menu->findChild<QAction*>(action);
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    item->trigger();
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
  }

  // Every edit is a text change of its own; a handler may rewrite the box in
  // between, and the edit goes on from the text that is there then.
  void changesAndHandlerRewrites_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rewriteFrom");
    QTest::addColumn<QString>("rewriteTo");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("caret");
    QTest::newRow("digit over everything blanks first, then types")
        << "255" << 0 << 3 << "1" << "" << "" << QStringList{"   ", "1  "} << 1;
    QTest::newRow("blanked box rewritten: the digit still goes first")
        << "255" << 0 << 3 << "1" << "   " << "0" << QStringList{"   ", "0  ", "1  "} << 1;
    QTest::newRow("digit goes to the remembered first position after a rewrite")
        << "255" << 1 << 2 << "7" << "2  " << "9" << QStringList{"2  ", "9  ", "97 "} << 2;
    QTest::newRow("digit over blanks only is one change")
        << "   " << 0 << 3 << "5" << "" << "" << QStringList{"5  "} << 1;
    QTest::newRow("a rewrite during typing puts the caret first")
        << "  5" << 0 << 0 << "3" << "3 5" << "0" << QStringList{"3 5", "0  "} << 0;
    QTest::newRow("typing the digit already there changes nothing")
        << "255" << 0 << 0 << "2" << "" << "" << QStringList{} << 1;
  }
  void changesAndHandlerRewrites() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, typed);
    QFETCH(QString, rewriteFrom);
    QFETCH(QString, rewriteTo);
    QFETCH(QStringList, changes);
    QFETCH(int, caret);
    Window w;
    Place(w.box, text, start, length);
    QSignalSpy spy(w.box, &QLineEdit::textChanged);
    QObject::connect(w.box, &QLineEdit::textChanged, w.box, [&](const QString& now) {
      if (!rewriteFrom.isEmpty() && now == rewriteFrom) w.box->setBoxText(rewriteTo);
    });
    QTest::keyClicks(w.box, typed);
    QCOMPARE(Texts(spy), changes);
    QCOMPARE(w.box->text(), changes.isEmpty() ? text : changes.last());
    QCOMPARE(w.box->cursorPosition(), caret);
    QVERIFY(!w.box->hasSelectedText());
  }

  void programWrite_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");
    QTest::newRow("zero padded with blanks") << "255" << "0" << false << "0  " << true;
    QTest::newRow("minus sign kept") << "255" << "-1" << false << "-1 " << true;
    QTest::newRow("long text cut to three") << "255" << "1234" << false << "123" << true;
    QTest::newRow("negative cut to three") << "255" << "-200" << false << "-20" << true;
    QTest::newRow("letters are not checked") << "255" << "ab" << false << "ab " << true;
    QTest::newRow("empty text gives blanks") << "255" << "" << false << "   " << true;
    QTest::newRow("notification blocked: text set, nothing emitted") << "255" << "7" << true << "7  " << false;
    QTest::newRow("same text changes nothing") << "255" << "255" << false << "255" << false;
    QTest::newRow("same text after padding changes nothing") << "0  " << "0" << false << "0  " << false;
  }
  void programWrite() {
    QFETCH(QString, before);
    QFETCH(QString, written);
    QFETCH(bool, blocked);
    QFETCH(QString, expected);
    QFETCH(bool, changed);
    Window w;
    Place(w.box, before, 1, 1);
    QSignalSpy spy(w.box, &QLineEdit::textChanged);
    {
      std::optional<QSignalBlocker> blocker;
      if (blocked) blocker.emplace(w.box);
      w.box->setBoxText(written);
    }
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(Texts(spy), changed ? QStringList{expected} : QStringList{});
    if (expected == before) {
      // Caret and selection as they were.
      QCOMPARE(w.box->selectionStart(), 1);
      QCOMPARE(w.box->selectedText().size(), 1);
    } else {
      QCOMPARE(w.box->cursorPosition(), 0);
      QVERIFY(!w.box->hasSelectedText());
    }
  }

  void plainSetText_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full text") << "123" << "123";
    QTest::newRow("short text padded") << "7" << "7  ";
    QTest::newRow("long text cut") << "98765" << "987";
  }
  void plainSetText() {
    QFETCH(QString, written);
    QFETCH(QString, expected);
    Window w;
    Place(w.box, QStringLiteral("255"), 3, 0);
    w.box->setText(written);
    QCOMPARE(w.box->text(), expected);
    QCOMPARE(w.box->cursorPosition(), 0);
  }

  void number_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("three digits") << "255" << 255;
    QTest::newRow("trailing blanks") << "0  " << 0;
    QTest::newRow("leading blank") << " 55" << 55;
    QTest::newRow("blank between digits counts as 0") << "2 5" << 0;
    QTest::newRow("blank box counts as 0") << "   " << 0;
    QTest::newRow("program minus") << "-1 " << -1;
    QTest::newRow("above the component range") << "999" << 999;
  }
  void number() {
    QFETCH(QString, text);
    QFETCH(int, number);
    MaskEdit box;
    box.setBoxText(text);
    QCOMPARE(box.number(), number);
  }

  void focusIn_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("allSelected");
    QTest::addColumn<int>("caret");
    QTest::newRow("Tab selects all") << "tab" << true << 3;
    QTest::newRow("Backtab selects all") << "backtab" << true << 3;
    QTest::newRow("click at the left puts the caret first") << "click-left" << false << 0;
    QTest::newRow("click at the right puts the caret last") << "click-right" << false << 3;
  }
  void focusIn() {
    QFETCH(QString, how);
    QFETCH(bool, allSelected);
    QFETCH(int, caret);
    Window w;
    w.top.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.top));
    w.box->setBoxText(QStringLiteral("255"));
    if (how == QLatin1String("tab")) {
      w.before->setFocus();
      QTest::keyClick(w.before, Qt::Key_Tab);
    } else if (how == QLatin1String("backtab")) {
      w.after->setFocus();
      QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
      w.before->setFocus();
      const int x = how == QLatin1String("click-left") ? 1 : w.box->width() - 2;
      QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(x, w.box->height() / 2));
    }
    QVERIFY(w.box->hasFocus());
    QCOMPARE(w.box->selectedText() == QLatin1String("255"), allSelected);
    QCOMPARE(w.box->cursorPosition(), caret);
  }
};

QTEST_MAIN(MaskEditTest)
#include "tst_MaskEdit.moc"
