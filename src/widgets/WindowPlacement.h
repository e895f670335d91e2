// Where a top-level window goes so that all of it is on the screen.
#pragma once

#include <QPoint>
#include <QRect>

namespace widgets {

// The outer top-left corner for a window whose outer rectangle would be
// `frame`: moved only as far as needed to lie inside `available`, and to its
// top-left corner where the window is larger than the area.
[[nodiscard]] QPoint FitOnScreen(const QRect& frame, const QRect& available);

}  // namespace widgets
