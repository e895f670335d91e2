// Where a top-level window goes so that all of it is on the screen.
#pragma once

#include <QRect>

namespace widgets {

// The outer rectangle for a window whose outer rectangle would be `frame`:
// no larger than `available` (a window too large for the screen could not be
// moved or resized by its edges), then moved only as far as needed to lie
// inside it. The title bar and the top-left corner always end up on it.
[[nodiscard]] QRect FitOnScreen(const QRect& frame, const QRect& available);

}  // namespace widgets
