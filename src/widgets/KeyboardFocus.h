// The focus reasons that mean the keyboard brought the focus: Tab, Shift+Tab
// or a shortcut such as F6. A box reached that way selects its whole text.
#pragma once

#include <Qt>

namespace widgets {

[[nodiscard]] constexpr bool IsKeyboardFocus(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

}  // namespace widgets
