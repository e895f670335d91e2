#include "widgets/HexBox.h"

namespace widgets {

HexBox::HexBox(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

void HexBox::focusOutEvent(QFocusEvent* event) {
  const int start = selectionStart();
  const int length = selectionLength();
  QLineEdit::focusOutEvent(event);
  if (start >= 0 && length > 0 && !hasSelectedText()) setSelection(start, length);
}

}  // namespace widgets
