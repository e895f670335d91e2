#include "widgets/HexBox.h"

#include "widgets/BoxText.h"

namespace widgets {

HexBox::HexBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // An eight-digit code (blue above 255) needs the room of a Windows box.
  KeepTextInBox(this);
}

void HexBox::focusOutEvent(QFocusEvent* event) {
  const int start = selectionStart();
  const int length = selectionLength();
  QLineEdit::focusOutEvent(event);
  if (start >= 0 && length > 0 && !hasSelectedText()) setSelection(start, length);
}

}  // namespace widgets
