// The main window as it stands up: its controls in place, the start-up state
// of the colour panel and the hint display, tooltips, tab order, resizing, and
// the application's hint that refills the memo as the pointer moves.
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

#include "WindowFixture.h"
#include "WindowIcon.h"
#include "scheme/HintText.h"

namespace {

QString RenderedToolTip(const QWidget* w) {
  QTextDocument doc;
  doc.setHtml(w->toolTip());
  return doc.toPlainText();
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsInPlace_data();
  void controlsInPlace();
  void startUpState();
  void controlHintsAreToolTips_data();
  void controlHintsAreToolTips();
  void tabOrder();
  void resizeKeepsDiagramAndPanel();
  void hintRefreshesOnPointerMoves();
  void equalLongHintsDoNotRefill();
  void hintShowsSelectedElementNotControl();
  void windowIconShowsTheIconFiles_data();
  void windowIconShowsTheIconFiles();
  void windowIconIsSetOnceTheWindowHasPainted();
};

void MainWindowTest::controlsInPlace_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("bounds");  // in the parent's coordinates
  QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 591, 451, 19);
  QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 241, 591);
  QTest::newRow("Panel2") << "Panel2" << QRect(241, 0, 210, 591);
  QTest::newRow("Panel4") << "Panel4" << QRect(0, 0, 210, 129);
  QTest::newRow("Panel3") << "Panel3" << QRect(0, 129, 210, 462);
  QTest::newRow("HintMemo") << "HintMemo" << QRect(1, 1, 208, 460);
  QTest::newRow("PathName") << "PathName" << QRect(2, 2, 206, 16);
  QTest::newRow("Bevel1") << "Bevel1" << QRect(4, 20, 201, 77);
  QTest::newRow("Edit1") << "Edit1" << QRect(8, 24, 33, 21);
  QTest::newRow("UpDown1") << "UpDown1" << QRect(41, 24, 12, 21);
  QTest::newRow("SpinButton1") << "SpinButton1" << QRect(56, 24, 15, 21);
  QTest::newRow("Edit2") << "Edit2" << QRect(8, 48, 33, 21);
  QTest::newRow("UpDown2") << "UpDown2" << QRect(41, 48, 12, 21);
  QTest::newRow("SpinButton2") << "SpinButton2" << QRect(56, 48, 15, 21);
  QTest::newRow("Edit3") << "Edit3" << QRect(8, 72, 33, 21);
  QTest::newRow("UpDown3") << "UpDown3" << QRect(41, 72, 12, 21);
  QTest::newRow("SpinButton3") << "SpinButton3" << QRect(56, 72, 15, 21);
  QTest::newRow("PathColorHex") << "PathColorHex" << QRect(120, 36, 57, 21);
  QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(180, 36, 23, 23);
  QTest::newRow("InvertedColor") << "InvertedColor" << QRect(120, 64, 57, 21);
  QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(180, 64, 23, 23);
  QTest::newRow("Button1") << "Button1" << QRect(4, 100, 55, 23);
  QTest::newRow("Button2") << "Button2" << QRect(60, 100, 55, 23);
  QTest::newRow("Button4") << "Button4" << QRect(116, 100, 55, 23);
  QTest::newRow("Button3") << "Button3" << QRect(172, 100, 33, 23);
}

void MainWindowTest::controlsInPlace() {
  QFETCH(QString, name);
  QFETCH(QRect, bounds);
  Window w;
  QCOMPARE(w.form->size(), QSize(451, 610));
  QCOMPARE(w.Find(qPrintable(name))->geometry(), bounds);
}

void MainWindowTest::startUpState() {
  Window w;
  QCOMPARE(w.form->windowTitle(), QStringLiteral("Velorin"));
  QCOMPARE(w.form->CurrentShape(), scheme::kKether);
  QVERIFY(!w.form->Modified());
  QCOMPARE(w.Name(), QStringLiteral("Kether"));
  QCOMPARE(w.Boxes(), (QStringList{"255", "255", "255"}));
  QCOMPARE(w.Hex(), QStringLiteral("#FFFFFF"));
  QCOMPARE(w.InverseHex(), QStringLiteral("#000000"));
  QCOMPARE(w.Memo()->toPlainText(), QStringLiteral("HintMemo"));
  QCOMPARE(w.MemoText(), QColor(Qt::black));
  QCOMPARE(w.Find<QPushButton>("Button1")->text(), QStringLiteral("Save"));
  QCOMPARE(w.Find<QPushButton>("Button2")->text(), QStringLiteral("Load"));
  QCOMPARE(w.Find<QPushButton>("Button4")->text(), QStringLiteral("Color..."));
  QCOMPARE(w.Find<QPushButton>("Button3")->text(), QStringLiteral("?"));
  QCOMPARE(w.Find<QLabel>("Label1")->text(), QStringLiteral("Blue"));
  QCOMPARE(w.Find<QLabel>("Label2")->text(), QStringLiteral("Green"));
  QCOMPARE(w.Find<QLabel>("Label3")->text(), QStringLiteral("Red"));
  for (const scheme::TreeElement& e : w.form->Elements()) QCOMPARE(e.color, scheme::kWhite);
  // Tooltips wake after 300 ms and stay 10 s.
  QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 300);
  QCOMPARE(w.Box(1)->toolTipDuration(), 10000);
}

void MainWindowTest::controlHintsAreToolTips_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("tip");
  QTest::newRow("Edit1") << "Edit1" << "Blue value";
  QTest::newRow("Edit2") << "Edit2" << "Green value";
  QTest::newRow("Edit3") << "Edit3" << "Red value";
  QTest::newRow("PathColorHex") << "PathColorHex" << "HTML color value";
  QTest::newRow("SpeedButton1") << "SpeedButton1" << "Copy color to clipboard";
  QTest::newRow("InvertedColor") << "InvertedColor" << "Inverted HTML color value";
  QTest::newRow("SpeedButton2") << "SpeedButton2" << "Copy inverted color to clipboard";
  QTest::newRow("Button1") << "Button1" << "Save colors";
  QTest::newRow("Button2") << "Button2" << "Load colors";
  QTest::newRow("Button4") << "Button4" << "Color dialog";
  QTest::newRow("Button3") << "Button3" << "Hints";
}

void MainWindowTest::controlHintsAreToolTips() {
  QFETCH(QString, name);
  QFETCH(QString, tip);
  Window w;
  QWidget* control = w.Find(qPrintable(name));
  QCOMPARE(RenderedToolTip(control), tip);
  QCOMPARE(control->toolTipDuration(), 10000);
}

void MainWindowTest::tabOrder() {
  Window w;
  QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
  QCOMPARE(QApplication::focusWidget(), w.Box(1));
  const QStringList expected{"Edit2",   "Edit3",   "PathColorHex", "InvertedColor",
                             "Button1", "Button2", "Button4",      "Button3", "Edit1"};
  QStringList visited;
  for (int i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, expected);
}

void MainWindowTest::resizeKeepsDiagramAndPanel() {
  Window w;
  w.form->resize(700, 800);
  QCOMPARE(w.Diagram()->geometry(), QRect(0, 0, 241, 781));
  QCOMPARE(w.Find("Panel2")->geometry(), QRect(241, 0, 459, 781));
  QCOMPARE(w.Find("Panel4")->geometry(), QRect(0, 0, 459, 129));
  QCOMPARE(w.Memo()->geometry(), QRect(1, 1, 457, 650));
  QCOMPARE(w.Status()->geometry(), QRect(0, 781, 700, 19));
  QCOMPARE(w.Find("PathName")->geometry(), QRect(2, 2, 455, 16));
  QCOMPARE(w.Box(1)->geometry(), QRect(8, 24, 33, 21));
}

void MainWindowTest::hintRefreshesOnPointerMoves() {
  Window w;
  const QString kether = DisplayText(w.form->Elements()[scheme::kKether].hint);
  // The memo keeps its initial text until the pointer first rests on a hint.
  QTest::mouseMove(w.Find("Panel2"), QPoint(100, 300));
  QCOMPARE(w.Memo()->toPlainText(), QStringLiteral("HintMemo"));

  QTest::mouseMove(w.Box(1), QPoint(5, 5));
  QCOMPARE(w.Memo()->toPlainText(), QString(kether).replace("\r\n", "\n"));
  QCOMPARE(w.Status()->currentMessage(), kether);

  // Typed text is lost at the next refresh: Blue to Green changes the hint.
  w.Memo()->setPlainText("typed");
  QTest::mouseMove(w.Box(2), QPoint(5, 5));
  QCOMPARE(w.Memo()->toPlainText(), QString(kether).replace("\r\n", "\n"));

  // From an element onto the bare diagram the hint becomes empty: a change too.
  QTest::mouseMove(w.Diagram(), w.Centre("Path25"));
  w.Memo()->setPlainText("typed");
  QTest::mouseMove(w.Diagram(), QPoint(20, 20));
  QCOMPARE(w.Memo()->toPlainText(), QString(kether).replace("\r\n", "\n"));
}

void MainWindowTest::equalLongHintsDoNotRefill() {
  Window w;
  QTest::mouseMove(w.Diagram(), QPoint(120, 370));
  w.Memo()->setPlainText("typed");
  // Within the same element (Path25) the hint stays: no refill.
  QTest::mouseMove(w.Diagram(), QPoint(120, 390));
  QCOMPARE(w.Memo()->toPlainText(), QStringLiteral("typed"));
  // The bare panel and the window behind it both have no hint.
  QTest::mouseMove(w.Diagram(), QPoint(20, 20));
  w.Memo()->setPlainText("typed");
  QTest::mouseMove(w.Diagram(), QPoint(20, 580));
  QCOMPARE(w.Memo()->toPlainText(), QStringLiteral("typed"));
}

void MainWindowTest::hintShowsSelectedElementNotControl() {
  Window w;
  QTest::mouseMove(w.Find("Button1"), QPoint(5, 5));
  const QString shown = w.Status()->currentMessage();
  QVERIFY(shown.startsWith(QStringLiteral("1-Kether\r\nCrown\r\nKThR")));
  QVERIFY(!shown.contains(QStringLiteral("Save colors")));
}


// The icon is built into the program as pixels; each size must show exactly
// what its PNG file shows as a pixmap, and be there in its own size (a missing
// one would be scaled from another and differ).
void MainWindowTest::windowIconShowsTheIconFiles_data() {
  QTest::addColumn<int>("side");
  for (const int side : {16, 24, 32, 48, 64}) QTest::newRow(qPrintable(QString::number(side))) << side;
}

void MainWindowTest::windowIconShowsTheIconFiles() {
  QFETCH(int, side);
  const QIcon icon = WindowIcon();
  QVERIFY(icon.availableSizes().contains(QSize(side, side)));
  const QString file = QStringLiteral(VELORIN_ICONS "/%1x%1/apps/velorin.png").arg(side);
  const QImage png(file, "png");
  QVERIFY2(!png.isNull(), qPrintable(file));
  QCOMPARE(icon.pixmap(QSize(side, side)).toImage(), QPixmap::fromImage(png).toImage());
}

void MainWindowTest::windowIconIsSetOnceTheWindowHasPainted() {
  QApplication::setWindowIcon(QIcon());
  Window w;  // shown and exposed: painted, or about to be
  QWidget second;
  SetWindowIconAfterFirstPaint(second);
  QCoreApplication::processEvents();
  QVERIFY(QApplication::windowIcon().isNull());
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second));
  QTRY_VERIFY(!QApplication::windowIcon().isNull());
  // Both windows carry it, as every window of the program does.
  for (const QWidget* window : {static_cast<QWidget*>(w.form.get()), &second}) {
    QCOMPARE(window->windowIcon().availableSizes(), WindowIcon().availableSizes());
  }
}

QTEST_MAIN(MainWindowTest)
#include "tst_MainWindow.moc"
