// A scroll area whose colours change often, with scroll bars that keep theirs.
// The style keys its cached images of a scroll bar by the bar's palette, so
// each new palette reaching the bars repaints them and adds their images to
// the pixmap cache anew, until its limit: memory that grows with every change.
#pragma once

#include <QPalette>
#include <initializer_list>

class QAbstractScrollArea;

namespace widgets {

// The area's scroll bars hold their present colours of these roles as their
// own, so that changes of these roles in the area's palette pass them by.
void KeepScrollBarColors(QAbstractScrollArea* area,
                         std::initializer_list<QPalette::ColorRole> roles);

}  // namespace widgets
