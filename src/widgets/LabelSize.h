// Auto-size for the window's one-line captions.
#pragma once

class QLabel;

namespace widgets {

// Gives a label the size QWidget::adjustSize() would give it, measured once:
// for its size hints a QLabel lays its text out three times, where for one
// line of plain text one layout gives the same size. Labels that are not one
// non-empty line of plain text without frame, margin or indent take
// adjustSize() itself.
void FitToText(QLabel* label);

}  // namespace widgets
