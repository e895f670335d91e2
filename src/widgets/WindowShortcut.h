// A shortcut of the whole window that also works while a text box has the
// focus. A line edit claims some keys for itself before any shortcut sees
// them (on X11 desktops Ctrl+E is its "end of line"); for this one key the
// window's shortcut wins.
#pragma once

#include <QKeySequence>

class QShortcut;
class QWidget;

namespace widgets {

// A QShortcut of window (a child of it) that its child widgets do not override.
[[nodiscard]] QShortcut* WindowShortcut(const QKeySequence& key, QWidget* window);

}  // namespace widgets
