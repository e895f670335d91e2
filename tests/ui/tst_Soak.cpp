// A soak of the window: many thousands of random user actions with a fixed
// seed — presses and releases of every button anywhere, moves, keys into the
// boxes, spinners, arrows, drops everywhere, dialogs answered at random — and
// after each one the invariants that must always hold.
#include <QCursor>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "WindowFixture.h"
#include "scheme/ColorValue.h"

namespace {

constexpr int kActions = 6000;

bool IsKnownFailure(const QString& message) {
  return message == QLatin1String("Invalid class typecast.") ||
         message.startsWith(QLatin1String("Unable to write to ")) ||
         message.endsWith(QLatin1String("' is not a valid integer value."));
}

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 private slots:
  void randomUserActionsKeepInvariants();
};

void SoakTest::randomUserActionsKeepInvariants() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString schemePath = dir.filePath("soak.ini");
  const QString badPath = dir.filePath("no folder/soak.ini");
  const QString brokenPath = dir.filePath("broken.ini");
  {
    QFile broken(brokenPath);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Fails on the first element, so the panel never shows a colour that a
    // load left half-done (that case has its own test).
    broken.write("[Colors]\r\nPath13=oops\r\nPath19=12\r\n[HintData]\r\nPath13=<b>x</b>|%s%n\r\n");
  }

  Window w;
  QRandomGenerator random(20261215);
  const auto pick = [&](int n) { return int(random.bounded(n)); };
  const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  const char* controls[] = {"Panel1",       "HintMemo", "StatusBar1",   "Edit1",   "Edit2",
                            "Edit3",        "UpDown1",  "SpinButton2",  "Button4", "PathColorHex",
                            "InvertedColor", "Panel4",  "SpeedButton1", "PathName"};
  const int keys[] = {Qt::Key_0,      Qt::Key_5,   Qt::Key_9,    Qt::Key_A,    Qt::Key_Minus,
                      Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Escape,
                      Qt::Key_Up,     Qt::Key_Down, Qt::Key_Left, Qt::Key_Home, Qt::Key_End};

  for (int step = 0; step < kActions; ++step) {
    QWidget* control = w.Find(controls[pick(std::size(controls))]);
    const QPoint at(pick(std::max(1, control->width())), pick(std::max(1, control->height())));
    const Qt::MouseButton button = buttons[pick(3)];
    bool leftRelease = false;
    switch (pick(12)) {
      case 0:
      case 1:
        QTest::mousePress(w.Diagram(), button, Qt::NoModifier, QPoint(pick(241), pick(591)));
        break;
      case 2:
        QTest::mousePress(control, button, Qt::NoModifier, at);
        break;
      case 3:
      case 4:
        QTest::mouseMove(control, at);
        QTest::mouseRelease(control, button, Qt::NoModifier, at);
        leftRelease = button == Qt::LeftButton;
        break;
      case 5:
        QTest::mouseMove(control, at);
        break;
      case 6: {
        widgets::MaskEdit* box = w.Box(1 + pick(3));
        box->setFocus();
        if (pick(2) == 0) box->selectAll();
        QTest::keyClick(box, Qt::Key(Qt::Key_0 + pick(10)));
        break;
      }
      case 7: {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.Box(1);
        QTest::keyClick(focus, Qt::Key(keys[pick(std::size(keys))]));
        break;
      }
      case 8: {
        const char* arrows[] = {"UpDown1", "UpDown2", "UpDown3", "SpinButton1", "SpinButton2",
                                "SpinButton3"};
        QWidget* arrow = w.Find(arrows[pick(6)]);
        const QPoint half(arrow->width() / 2, pick(2) == 0 ? 4 : arrow->height() - 4);
        QTest::mousePress(arrow, Qt::LeftButton, Qt::NoModifier, half);
        QTest::mouseRelease(arrow, Qt::LeftButton, Qt::NoModifier, half);
        leftRelease = true;
        break;
      }
      case 9: {
        const QString paths[] = {schemePath, badPath};
        w.dialogs.saveAnswers = {pick(3) == 0 ? std::nullopt : std::optional(paths[pick(2)])};
        QTest::mouseClick(w.Find("Button1"), Qt::LeftButton);
        leftRelease = true;
        break;
      }
      case 10: {
        const QString paths[] = {schemePath, brokenPath, dir.filePath("missing.ini")};
        w.dialogs.openAnswers = {pick(4) == 0 ? std::nullopt : std::optional(paths[pick(3)])};
        QTest::mouseClick(w.Find("Button2"), Qt::LeftButton);
        leftRelease = true;
        break;
      }
      case 11:
        if (pick(2) == 0) {
          w.dialogs.colorAnswers = {QColor(pick(256), pick(256), pick(256))};
          QTest::mouseClick(w.Find("Button4"), Qt::LeftButton);
          leftRelease = true;
        } else {
          w.dialogs.confirmAnswers = {widgets::Answer::Cancel};
          QVERIFY(!w.form->close() || !w.form->Modified());
          w.form->show();
        }
        break;
    }

    // The invariants, after every action.
    const std::size_t current = w.form->CurrentShape();
    QVERIFY(current < scheme::kElementCount);
    const scheme::TreeElement& shape = w.form->Elements()[current];
    QCOMPARE(w.Name(), widgets::ToQString(shape.name));
    QCOMPARE(w.Hex(), widgets::ToQString(scheme::HexForm(shape.color)));
    QCOMPARE(w.InverseHex(), widgets::ToQString(scheme::HexForm(scheme::Inverse(shape.color))));
    if (shape.color >= 0 && shape.color <= 0xFFFFFF) {
      const scheme::Bgr c = scheme::Components(shape.color);
      QCOMPARE(w.Box(1)->text().trimmed(), QString::number(c.blue));
      QCOMPARE(w.Box(2)->text().trimmed(), QString::number(c.green));
      QCOMPARE(w.Box(3)->text().trimmed(), QString::number(c.red));
    }
    for (const QString& error : std::as_const(w.dialogs.errors)) {
      QVERIFY2(IsKnownFailure(error), qPrintable(error));
    }
    w.dialogs.errors.clear();
    if (leftRelease) QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }
}

QTEST_MAIN(SoakTest)
#include "tst_Soak.moc"
