// The colour panel driven as a user drives it: typing into the boxes, the
// up-down arrows, the large spinners, the colour dialog and the copy buttons;
// each checked on the boxes, the hex boxes, the element, the preview and Modified.
#include <QClipboard>
#include <QPushButton>
#include <QToolButton>

#include "WindowFixture.h"
#include "scheme/ColorValue.h"
#include "widgets/SpinButton.h"
#include "widgets/UpDown.h"

using scheme::Compose;

namespace {

void SelectAllAndType(widgets::MaskEdit* box, const QString& keys) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, keys);
}

// Upper and lower halves of a 21-pixel-high arrow pair.
const QPoint kUpper(6, 4);
const QPoint kLower(6, 16);

}  // namespace

class ColorPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void typingOverSelectionAppliesEachStep();
  void deletingDigits_data();
  void deletingDigits();
  void greenAboveRangeCarriesIntoBlue();
  void longComponentIsCutAndApplied();
  void spinnerSteps_data();
  void spinnerSteps();
  void upDownSteps_data();
  void upDownSteps();
  void copyButtons_data();
  void copyButtons();
  void refreshClearsHexSelection();
  void colorDialog_data();
  void colorDialog();
  void previewShowsColourAndInverse();
  void colorDialogPresetIsSelectedColour();
  void hexSelectionOutlivesFocus_data();
  void hexSelectionOutlivesFocus();
  void keyboardFocusSelectsWholeHex_data();
  void keyboardFocusSelectsWholeHex();
};

void ColorPanelTest::typingOverSelectionAppliesEachStep() {
  Window w;
  SelectAllAndType(w.Box(3), "123");
  QCOMPARE(w.Boxes(), (QStringList{"255", "255", "123"}));
  QCOMPARE(w.ColorOf("Kether"), Compose(255, 255, 123));
  QCOMPARE(w.Hex(), QStringLiteral("#7BFFFF"));
  QCOMPARE(w.InverseHex(), QStringLiteral("#840000"));
  QVERIFY(w.form->Modified());
}

void ColorPanelTest::deletingDigits_data() {
  QTest::addColumn<int>("caret");
  QTest::addColumn<bool>("selectAll");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("blue");
  QTest::newRow("delete every digit: 0 at once") << 0 << true << int(Qt::Key_Delete) << "0  " << 0;
  QTest::newRow("backspace every digit") << 0 << true << int(Qt::Key_Backspace) << "0  " << 0;
  QTest::newRow("delete the first digit of 255") << 0 << false << int(Qt::Key_Delete) << "55 " << 55;
  QTest::newRow("backspace the last digit") << 3 << false << int(Qt::Key_Backspace) << "25 " << 25;
  QTest::newRow("a blank between digits counts as 0")
      << 1 << false << int(Qt::Key_Delete) << "0  " << 0;
}

void ColorPanelTest::deletingDigits() {
  QFETCH(int, caret);
  QFETCH(bool, selectAll);
  QFETCH(int, key);
  QFETCH(QString, shown);
  QFETCH(int, blue);
  Window w;
  widgets::MaskEdit* box = w.Box(1);
  box->setFocus();
  box->setCursorPosition(caret);
  if (selectAll) box->selectAll();
  QTest::keyClick(box, Qt::Key(key));
  QCOMPARE(box->text(), shown);
  QCOMPARE(scheme::Components(w.ColorOf("Kether")).blue, blue);
  QVERIFY(w.form->Modified());
}

void ColorPanelTest::greenAboveRangeCarriesIntoBlue() {
  Window w;
  SelectAllAndType(w.Box(1), "0");
  SelectAllAndType(w.Box(3), "0");
  SelectAllAndType(w.Box(2), "300");
  QCOMPARE(w.Boxes(), (QStringList{"1  ", "44 ", "0  "}));
  QCOMPARE(w.ColorOf("Kether"), Compose(0, 300, 0));
}

void ColorPanelTest::longComponentIsCutAndApplied() {
  Window w;
  w.form->SetElementColor(w.Index("Path25"), Compose(1234, 0, 0));
  QVERIFY(!w.form->Modified());
  w.Click("Path25");
  QCOMPARE(w.Boxes(), (QStringList{"123", "0  ", "0  "}));
  QCOMPARE(w.ColorOf("Path25"), Compose(123, 0, 0));
  QVERIFY(w.form->Modified());
}

void ColorPanelTest::spinnerSteps_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<bool>("up");
  QTest::addColumn<QString>("shown");
  QTest::newRow("245 up reaches 255") << "245" << true << "255";
  QTest::newRow("246 up stays") << "246" << true << "246";
  QTest::newRow("250 up stays") << "250" << true << "250";
  QTest::newRow("255 up stays") << "255" << true << "255";
  QTest::newRow("0 up to 10") << "0" << true << "10 ";
  QTest::newRow("10 down reaches 0") << "10" << false << "0  ";
  QTest::newRow("9 down stays") << "9" << false << "9  ";
  QTest::newRow("5 down stays") << "5" << false << "5  ";
  QTest::newRow("blank box counts as 0 up") << "   " << true << "10 ";
}

void ColorPanelTest::spinnerSteps() {
  QFETCH(QString, start);
  QFETCH(bool, up);
  QFETCH(QString, shown);
  Window w;
  for (int n = 1; n <= 3; ++n) {
    w.Box(n)->setBoxText(start);
    const scheme::ColorValue before = w.ColorOf("Kether");
    const QString name = QStringLiteral("SpinButton%1").arg(n);
    QTest::mouseClick(w.Find(qPrintable(name)), Qt::LeftButton, Qt::NoModifier,
                      up ? kUpper : kLower);
    QCOMPARE(w.Box(n)->text(), shown);
    if (shown.trimmed() == start.trimmed()) QCOMPARE(w.ColorOf("Kether"), before);
  }
}

// Green of the white Kether, typed over first where "typed" is not empty.
void ColorPanelTest::upDownSteps_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("up");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<bool>("modifiedBefore");
  QTest::addColumn<bool>("modified");
  QTest::newRow("255 up: no wrap, nothing changes") << "" << true << "255" << false << false;
  QTest::newRow("254 up to 255") << "254" << true << "255" << true << true;
  QTest::newRow("255 down to 254") << "" << false << "254" << false << true;
}

void ColorPanelTest::upDownSteps() {
  QFETCH(QString, typed);
  QFETCH(bool, up);
  QFETCH(QString, shown);
  QFETCH(bool, modifiedBefore);
  QFETCH(bool, modified);
  Window w;
  if (!typed.isEmpty()) SelectAllAndType(w.Box(2), typed);
  QCOMPARE(w.form->Modified(), modifiedBefore);
  QTest::mouseClick(w.Find("UpDown2"), Qt::LeftButton, Qt::NoModifier, up ? kUpper : kLower);
  QCOMPARE(w.Box(2)->text(), shown);
  QCOMPARE(scheme::Components(w.ColorOf("Kether")).green, shown.toInt());
  QCOMPARE(w.form->Modified(), modified);
}

void ColorPanelTest::copyButtons_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("selectFrom");
  QTest::addColumn<int>("selectLength");
  QTest::addColumn<QString>("clipboard");
  QTest::newRow("nothing selected: clipboard kept")
      << "SpeedButton1" << "PathColorHex" << 0 << 0 << "before";
  QTest::newRow("all of the colour") << "SpeedButton1" << "PathColorHex" << 0 << 7 << "#FFFFFF";
  QTest::newRow("part of the colour") << "SpeedButton1" << "PathColorHex" << 1 << 2 << "FF";
  QTest::newRow("all of the inverse") << "SpeedButton2" << "InvertedColor" << 0 << 7 << "#000000";
  QTest::newRow("inverse with nothing selected")
      << "SpeedButton2" << "InvertedColor" << 0 << 0 << "before";
}

void ColorPanelTest::copyButtons() {
  QFETCH(QString, button);
  QFETCH(QString, box);
  QFETCH(int, selectFrom);
  QFETCH(int, selectLength);
  QFETCH(QString, clipboard);
  Window w;
  QApplication::clipboard()->setText("before");
  auto* hex = w.Find<QLineEdit>(qPrintable(box));
  hex->setFocus();
  hex->deselect();
  if (selectLength > 0) hex->setSelection(selectFrom, selectLength);
  QTest::mouseClick(w.Find(qPrintable(button)), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), clipboard);
  QCOMPARE(QApplication::focusWidget(), hex);  // the copy button takes no focus
}

void ColorPanelTest::refreshClearsHexSelection() {
  // Every refresh rewrites the hex boxes and leaves nothing selected, so a copy
  // after an edit copies nothing.
  Window w;
  QApplication::clipboard()->setText("before");
  auto* hex = w.Find<QLineEdit>("PathColorHex");
  hex->setFocus();
  hex->selectAll();
  w.Box(1)->setBoxText("10");
  QVERIFY(!hex->hasSelectedText());
  QTest::mouseClick(w.Find("SpeedButton1"), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

// The dialog's answer for the white Kether; an invalid colour cancels it.
void ColorPanelTest::colorDialog_data() {
  QTest::addColumn<QColor>("answer");
  QTest::addColumn<scheme::ColorValue>("color");
  QTest::addColumn<QStringList>("boxes");
  QTest::addColumn<QString>("hex");
  QTest::addColumn<bool>("modified");
  QTest::newRow("confirmed") << QColor(10, 20, 30) << Compose(30, 20, 10) << QStringList{"30 ", "20 ", "10 "}
                             << "#0A141E" << true;
  QTest::newRow("cancelled") << QColor() << scheme::kWhite << QStringList{"255", "255", "255"} << "#FFFFFF"
                             << false;
}

void ColorPanelTest::colorDialog() {
  QFETCH(QColor, answer);
  QFETCH(scheme::ColorValue, color);
  QFETCH(QStringList, boxes);
  QFETCH(QString, hex);
  QFETCH(bool, modified);
  Window w;
  w.dialogs.colorAnswers.push_back(answer.isValid() ? std::optional<QColor>(answer) : std::nullopt);
  QTest::mouseClick(w.Find("Button4"), Qt::LeftButton);
  QCOMPARE(w.dialogs.colorPresets, QList<QColor>{QColor(Qt::white)});
  QCOMPARE(w.ColorOf("Kether"), color);
  QCOMPARE(w.Boxes(), boxes);
  QCOMPARE(w.Hex(), hex);
  QCOMPARE(w.form->Modified(), modified);
}

void ColorPanelTest::previewShowsColourAndInverse() {
  Window w;
  SelectAllAndType(w.Box(1), "0");  // blue 0: yellow, inverse blue
  QCOMPARE(w.MemoBase(), QColor(255, 255, 0));
  QCOMPARE(w.MemoText(), QColor(0, 0, 255));
}

void ColorPanelTest::colorDialogPresetIsSelectedColour() {
  Window w;
  w.form->SetElementColor(w.Index("Path25"), Compose(10, 20, 30));
  w.Click("Path25");
  QTest::mouseClick(w.Find("Button4"), Qt::LeftButton);
  QCOMPARE(w.dialogs.colorPresets, QList<QColor>{QColor(30, 20, 10)});
}

void ColorPanelTest::hexSelectionOutlivesFocus_data() {
  QTest::addColumn<int>("tabs");  // from Edit3
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("copied");
  QTest::newRow("colour") << 1 << "SpeedButton1" << "#FFFFFF";
  QTest::newRow("inverse") << 2 << "SpeedButton2" << "#000000";
}

void ColorPanelTest::hexSelectionOutlivesFocus() {
  // Tab into a hex box (its text is selected), click into the Red box, copy:
  // no refresh came in between, so the selection still counts.
  QFETCH(int, tabs);
  QFETCH(QString, button);
  QFETCH(QString, copied);
  Window w;
  QApplication::clipboard()->setText("before");
  w.Box(3)->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())->hasSelectedText());
  QTest::mouseClick(w.Box(3), Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget(), w.Box(3));
  QTest::mouseClick(w.Find(qPrintable(button)), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), copied);
}

void ColorPanelTest::keyboardFocusSelectsWholeHex_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("keys");  // away from the box and back
  QTest::addColumn<QString>("copied");
  QTest::newRow("Tab, Shift+Tab") << "PathColorHex" << "SpeedButton1" << QStringList{"Tab", "Shift+Tab"}
                                  << "#FFFFFF";
  QTest::newRow("Shift+Tab, Tab") << "PathColorHex" << "SpeedButton1" << QStringList{"Shift+Tab", "Tab"}
                                  << "#FFFFFF";
  QTest::newRow("F6, F6") << "PathColorHex" << "SpeedButton1" << QStringList{"F6", "F6"} << "#FFFFFF";
  QTest::newRow("inverse: Tab, Shift+Tab")
      << "InvertedColor" << "SpeedButton2" << QStringList{"Tab", "Shift+Tab"} << "#000000";
  QTest::newRow("inverse: F6, Shift+F6")
      << "InvertedColor" << "SpeedButton2" << QStringList{"F6", "Shift+F6"} << "#000000";
}

void ColorPanelTest::keyboardFocusSelectsWholeHex() {
  // A part selected with the mouse is kept while the focus is away, but a
  // box reached by the keyboard has its whole text selected.
  QFETCH(QString, box);
  QFETCH(QString, button);
  QFETCH(QStringList, keys);
  QFETCH(QString, copied);
  Window w;
  auto* hex = w.Find<QLineEdit>(qPrintable(box));
  QTest::mouseClick(hex, Qt::LeftButton);
  hex->setSelection(0, 3);
  QCOMPARE(hex->selectedText(), copied.left(3));
  for (const QString& key : keys) QTest::keySequence(QApplication::focusWidget(), QKeySequence(key));
  QCOMPARE(QApplication::focusWidget(), hex);
  QCOMPARE(hex->selectedText(), copied);
  QApplication::clipboard()->setText("before");
  QTest::mouseClick(w.Find(qPrintable(button)), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->text(), copied);
}

QTEST_MAIN(ColorPanelTest)
#include "tst_ColorPanel.moc"
