// The logical pixel under the pointer. At a fractional scale factor pointer
// positions fall between logical pixels, and Qt hands a widget its mouse
// positions (and a tooltip its position) rounded: from a pixel's middle on,
// that is the next pixel, one past the right or bottom edge of what lies
// under the pointer. The window-level events still carry the exact position;
// the last one is kept here.
#pragma once

#include <QPoint>
#include <QPointF>

class QWidget;

namespace widgets {

// The pixel a position lies in.
[[nodiscard]] QPoint PixelAt(QPointF position);

// From now on the exact position of every pointer event of a window is kept.
// Calling it again changes nothing.
void TrackExactPointer();

// The widget's pixel under the pointer for a position Qt gave the widget: the
// pixel the exact position lies in where Qt's position is its rounded form,
// otherwise the pixel of the given position itself.
[[nodiscard]] QPoint PointerPixel(const QWidget* widget, QPointF local);

}  // namespace widgets
