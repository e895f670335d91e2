// A window shortcut fires while a text box has the focus, also for a key the
// box would otherwise take for itself (Ctrl+C, its copy, on every desktop;
// Ctrl+E, its end of line, on X11 ones).
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "widgets/WindowShortcut.h"

class WindowShortcutTest : public QObject {
  Q_OBJECT

 private slots:
  void winsOverTheFocusedBox_data();
  void winsOverTheFocusedBox();
};

void WindowShortcutTest::winsOverTheFocusedBox_data() {
  QTest::addColumn<bool>("claimed");
  QTest::addColumn<int>("fired");
  QTest::newRow("plain shortcut: the box takes the key") << false << 0;
  QTest::newRow("window shortcut: the window takes it") << true << 1;
}

void WindowShortcutTest::winsOverTheFocusedBox() {
  QFETCH(bool, claimed);
  QFETCH(int, fired);
  QWidget window;
  auto* box = new QLineEdit(QStringLiteral("text"), &window);
  (new QVBoxLayout(&window))->addWidget(box);
  const QKeySequence copy(Qt::CTRL | Qt::Key_C);
  QShortcut* shortcut =
      claimed ? widgets::WindowShortcut(copy, &window) : new QShortcut(copy, &window);
  QSignalSpy activated(shortcut, &QShortcut::activated);
  window.show();
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(activated.count(), fired);

  // A box of another window keeps the key.
  QWidget second;
  auto* secondBox = new QLineEdit(&second);
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
  override.ignore();
  QApplication::sendEvent(secondBox, &override);
  QVERIFY(override.isAccepted());
}

QTEST_MAIN(WindowShortcutTest)
#include "tst_WindowShortcut.moc"
