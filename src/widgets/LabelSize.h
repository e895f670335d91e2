// Auto-size for the window's one-line captions.
#pragma once

class QLabel;

namespace widgets {

// Gives a label the size QWidget::adjustSize() would give it, measured once:
// a QLabel lays its text out three times to find its size hints, which costs
// more at start-up than the labels' first paint. Labels that are not one
// non-empty line of plain text without frame, margin or indent take
// adjustSize() itself.
void FitToText(QLabel* label);

}  // namespace widgets
