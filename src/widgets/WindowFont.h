// The font of both windows. The layout's pixel sizes were made for "MS Sans
// Serif" at 11 pixels; where it is not installed, a free font of nearly the
// same widths stands in, so that the texts still fit where the layout expects
// them (each help line in one row, an eight-digit hex code in its box).
// Measured at 11 pixels, FreeSans comes closest, then Liberation Sans; DejaVu
// Sans, far wider, is the last resort before the desktop's sans serif.
#pragma once

#include <QFont>

namespace widgets {

[[nodiscard]] QFont WindowFont(int pixelHeight, bool bold = false);

// While it lives, the application's font is the windows' font at that size. A
// text box lays itself out once in the application's font as it is made,
// before it takes its window's; made within this scope, it loads no other font.
class WindowFontAsDefault {
 public:
  explicit WindowFontAsDefault(int pixelHeight);
  ~WindowFontAsDefault();
  WindowFontAsDefault(const WindowFontAsDefault&) = delete;
  WindowFontAsDefault& operator=(const WindowFontAsDefault&) = delete;

 private:
  QFont previous_;
};

}  // namespace widgets
