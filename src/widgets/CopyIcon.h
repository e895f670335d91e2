// The picture on the copy buttons: two overlapping sheets, drawn by the
// program itself in every theme. A desktop theme's edit-copy icon can be pale
// enough to read as a disabled button, so none is looked up. The sheets take
// the application palette's colours each time they are drawn, so a palette
// change (a light or a dark theme) repaints them legibly.
#pragma once

#include <QIcon>

namespace widgets {

[[nodiscard]] QIcon CopyIcon();

}  // namespace widgets
