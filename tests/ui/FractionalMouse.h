// A pointer event with a fraction, as a platform at a fractional scale factor
// hands it to a window, through the entry point that QTest's own mouse
// functions use (positions in logical pixels). Qt then gives the widget under
// it the position rounded, as it does in a real run.
#pragma once

#include <QWindow>
#include <QtTest>

inline void FractionalMouse(QWindow* window, QEvent::Type type, QPointF local,
                            Qt::MouseButton button = Qt::LeftButton) {
  QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;  // never a double click
  Qt::MouseButtons& held = QTestPrivate::qtestMouseButtons;
  if (type == QEvent::MouseButtonPress) held |= button;
  if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
  qt_handleMouseEvent(window, local, window->mapToGlobal(local), held,
                      type == QEvent::MouseMove ? Qt::NoButton : button, type, Qt::NoModifier,
                      QTest::lastMouseTimestamp);
  QCoreApplication::processEvents();
}
