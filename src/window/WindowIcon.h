// The icon the program's windows carry: the menu icon's small sizes, compiled
// into the program.
#pragma once

#include <QIcon>

[[nodiscard]] QIcon WindowIcon();
