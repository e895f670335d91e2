// The colours of a box that only shows text (the hex boxes, the help memo):
// the button face behind the button text, as a read-only Windows box is
// drawn, taken from the control's own palette so that a dark theme stays
// readable.
#pragma once

class QWidget;

namespace widgets {

void UseReadOnlyColors(QWidget* control);

}  // namespace widgets
