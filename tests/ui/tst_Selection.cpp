// Selection and colour drag-and-drop with real mouse events at element
// coordinates: what a press selects, what a left release drops, what other
// buttons and keys leave running, and the pointer shown meanwhile.
#include <QCursor>
#include <QGuiApplication>

#include "WindowFixture.h"
#include "scheme/ColorValue.h"

namespace {

Qt::CursorShape Pointer() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::ArrowCursor;
}

}  // namespace

class SelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void pressSelectsAndRefreshesPanel();
  void plainClickMarksModified();
  void dropCopiesColourAndSelectsTarget();
  void rightPressKeepsDragUntilLeftRelease();
  void otherButtonsSelectToo_data();
  void otherButtonsSelectToo();
  void escapeDoesNotCancel();
  void releaseWhereRefusedChangesNothing_data();
  void releaseWhereRefusedChangesNothing();
  void dropOfSameColourStillMarksModified();
  void overlapGoesToLaterElement();
  void pressDuringDragSelectsNothing();
  void dropOnStatusBarShowsErrorAndChangesNothing();
  void pointerDuringDrag();
};

void SelectionTest::pressSelectsAndRefreshesPanel() {
  Window w;
  w.form->SetElementColor(w.Index("Path25"), scheme::Compose(10, 20, 30));
  w.Press("Path25");
  QCOMPARE(w.form->CurrentShape(), w.Index("Path25"));
  QCOMPARE(w.Name(), QStringLiteral("Path25"));
  QCOMPARE(w.Boxes(), (QStringList{"10 ", "20 ", "30 "}));
  QCOMPARE(w.Hex(), QStringLiteral("#1E140A"));
  QCOMPARE(w.MemoBase(), QColor(30, 20, 10));
  const QString hint = DisplayText(w.form->Elements()[w.Index("Path25")].hint);
  QCOMPARE(w.Status()->currentMessage(), hint);
  QCOMPARE(w.Memo()->toPlainText(), QString(hint).replace("\r\n", "\n"));
  QVERIFY(!w.form->Modified());  // the apply within a press changes nothing
  w.Release(w.Diagram(), w.Centre("Path25"));
}

void SelectionTest::plainClickMarksModified() {
  Window w;
  w.Click("Hod");
  QCOMPARE(w.form->CurrentShape(), w.Index("Hod"));
  QVERIFY(w.form->Modified());
}

void SelectionTest::dropCopiesColourAndSelectsTarget() {
  Window w;
  w.form->SetElementColor(w.Index("Malkuth"), scheme::kBlack);
  w.Press("Kether");
  w.Release(w.Diagram(), w.Centre("Malkuth"));
  QCOMPARE(w.ColorOf("Malkuth"), scheme::kWhite);
  QCOMPARE(w.form->CurrentShape(), w.Index("Malkuth"));
  QCOMPARE(w.Name(), QStringLiteral("Malkuth"));
  QCOMPARE(w.Boxes(), (QStringList{"255", "255", "255"}));
  // The hint display still shows the pressed element.
  QCOMPARE(w.Status()->currentMessage(), DisplayText(w.form->Elements()[scheme::kKether].hint));
  QVERIFY(w.form->Modified());
}

void SelectionTest::rightPressKeepsDragUntilLeftRelease() {
  Window w;
  w.form->SetElementColor(w.Index("Malkuth"), scheme::kBlack);
  w.Press("Kether", Qt::RightButton);
  QCOMPARE(w.form->CurrentShape(), scheme::kKether);
  w.Release(w.Diagram(), w.Centre("Malkuth"), Qt::RightButton);
  QCOMPARE(w.ColorOf("Malkuth"), scheme::kBlack);  // still dragging
  QTest::mousePress(w.Diagram(), Qt::LeftButton, Qt::NoModifier, w.Centre("Malkuth"));
  QTest::mouseRelease(w.Diagram(), Qt::LeftButton, Qt::NoModifier, w.Centre("Malkuth"));
  QCOMPARE(w.ColorOf("Malkuth"), scheme::kWhite);
  QCOMPARE(w.form->CurrentShape(), w.Index("Malkuth"));
}

void SelectionTest::otherButtonsSelectToo_data() {
  QTest::addColumn<int>("button");
  QTest::newRow("right") << int(Qt::RightButton);
  QTest::newRow("middle") << int(Qt::MiddleButton);
}

void SelectionTest::otherButtonsSelectToo() {
  QFETCH(int, button);
  Window w;
  w.form->SetElementColor(w.Index("Hod"), scheme::Compose(10, 20, 30));
  w.Press("Hod", Qt::MouseButton(button));
  QCOMPARE(w.form->CurrentShape(), w.Index("Hod"));
  QCOMPARE(w.Name(), QStringLiteral("Hod"));
  QCOMPARE(w.Boxes(), (QStringList{"10 ", "20 ", "30 "}));
  const QString hint = DisplayText(w.form->Elements()[w.Index("Hod")].hint);
  QCOMPARE(w.Memo()->toPlainText(), QString(hint).replace("\r\n", "\n"));
  QCOMPARE(w.Status()->currentMessage(), hint);
  w.Release(w.Diagram(), QPoint(20, 20));  // ends the drag where it is refused
}

void SelectionTest::escapeDoesNotCancel() {
  Window w;
  w.form->SetElementColor(w.Index("Yesod"), scheme::kBlack);
  w.Press("Kether");
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.form.get(),
                  Qt::Key_Escape);
  w.Release(w.Diagram(), w.Centre("Yesod"));
  QCOMPARE(w.ColorOf("Yesod"), scheme::kWhite);
}

void SelectionTest::releaseWhereRefusedChangesNothing_data() {
  QTest::addColumn<QString>("over");
  QTest::newRow("over the hint memo") << "HintMemo";
  QTest::newRow("over the bare diagram") << "Panel1";
  QTest::newRow("over a button") << "Button1";
}

void SelectionTest::releaseWhereRefusedChangesNothing() {
  QFETCH(QString, over);
  Window w;
  w.Press("Path25");
  QWidget* target = w.Find(qPrintable(over));
  const QPoint at = over == "Panel1" ? QPoint(20, 20) : QPoint(5, 5);
  w.Release(target, at);
  QVERIFY(!w.form->Modified());
  QCOMPARE(w.form->CurrentShape(), w.Index("Path25"));  // the press's selection stays
  for (const scheme::TreeElement& e : w.form->Elements()) QCOMPARE(e.color, scheme::kWhite);
  QVERIFY(w.dialogs.errors.isEmpty());
}

void SelectionTest::dropOfSameColourStillMarksModified() {
  Window w;
  w.Press("Path25");
  w.Release(w.Diagram(), w.Centre("Path13"));
  QCOMPARE(w.form->CurrentShape(), w.Index("Path13"));
  QVERIFY(w.form->Modified());
}

void SelectionTest::overlapGoesToLaterElement() {
  Window w;
  // (120, 66) lies in Path13's bar and in Kether's bounds; Kether is later.
  w.form->SetElementColor(w.Index("Path25"), scheme::Compose(1, 2, 3));
  w.Press("Path25");
  w.Release(w.Diagram(), QPoint(120, 66));
  QCOMPARE(w.ColorOf("Kether"), scheme::Compose(1, 2, 3));
  QCOMPARE(w.ColorOf("Path13"), scheme::kWhite);
  QTest::mousePress(w.Diagram(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 66));
  QCOMPARE(w.form->CurrentShape(), scheme::kKether);
  QTest::mouseRelease(w.Diagram(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 66));
}

void SelectionTest::pressDuringDragSelectsNothing() {
  Window w;
  w.Press("Kether", Qt::RightButton);
  QTest::mousePress(w.Diagram(), Qt::MiddleButton, Qt::NoModifier, w.Centre("Hod"));
  QCOMPARE(w.form->CurrentShape(), scheme::kKether);
  QTest::mouseRelease(w.Diagram(), Qt::MiddleButton, Qt::NoModifier, w.Centre("Hod"));
  QTest::mousePress(w.Diagram(), Qt::LeftButton, Qt::NoModifier, w.Centre("Hod"));
  QTest::mouseRelease(w.Diagram(), Qt::LeftButton, Qt::NoModifier, w.Centre("Hod"));
  QCOMPARE(w.form->CurrentShape(), w.Index("Hod"));  // by the drop, not a press
}

void SelectionTest::dropOnStatusBarShowsErrorAndChangesNothing() {
  Window w;
  w.Press("Path25");
  w.Release(w.Status(), QPoint(100, 8));
  QCOMPARE(w.dialogs.errors, QStringList{QStringLiteral("Invalid class typecast.")});
  QVERIFY(!w.form->Modified());
  QCOMPARE(w.form->CurrentShape(), w.Index("Path25"));
  for (const scheme::TreeElement& e : w.form->Elements()) QCOMPARE(e.color, scheme::kWhite);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);  // the drag has ended
}

void SelectionTest::pointerDuringDrag() {
  Window w;
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  w.Press("Kether");
  QCOMPARE(Pointer(), Qt::DragCopyCursor);  // at once, before any movement
  QTest::mouseMove(w.Memo(), QPoint(5, 5));
  QCOMPARE(Pointer(), Qt::ForbiddenCursor);
  QTest::mouseMove(w.Status(), QPoint(100, 8));
  QCOMPARE(Pointer(), Qt::DragCopyCursor);
  QTest::mouseMove(w.Diagram(), QPoint(20, 20));
  QCOMPARE(Pointer(), Qt::ForbiddenCursor);
  w.Release(w.Diagram(), w.Centre("Hod"));
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(SelectionTest)
#include "tst_Selection.moc"
