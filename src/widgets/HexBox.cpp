#include "widgets/HexBox.h"

namespace widgets {

HexBox::HexBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // Qt keeps two pixels between frame and text, a Windows box one: an
  // eight-digit code (blue above 255) needs the pixel on each side to fit.
  setTextMargins(-1, 0, -1, 0);
}

void HexBox::focusOutEvent(QFocusEvent* event) {
  const int start = selectionStart();
  const int length = selectionLength();
  QLineEdit::focusOutEvent(event);
  if (start >= 0 && length > 0 && !hasSelectedText()) setSelection(start, length);
}

}  // namespace widgets
