// The icon the program's windows carry: the menu icon's small sizes, compiled
// into the program.
#pragma once

#include <QIcon>

class QWidget;

[[nodiscard]] QIcon WindowIcon();

// Makes WindowIcon the application's window icon once `first` has painted for
// the first time: the window's first paint does not show it, and decoding the
// sizes and handing them to the window system would only delay that paint.
void SetWindowIconAfterFirstPaint(QWidget& first);
