#include "widgets/HexBox.h"

#include <QFocusEvent>

#include "widgets/BoxText.h"
#include "widgets/KeyboardFocus.h"

namespace widgets {

HexBox::HexBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // An eight-digit code (blue above 255) needs the room of a Windows box.
  KeepTextInBox(this);
}

void HexBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // QLineEdit selects all on a keyboard focus only when nothing is selected;
  // a kept selection from before must give way too.
  if (IsKeyboardFocus(event->reason())) selectAll();
}

void HexBox::focusOutEvent(QFocusEvent* event) {
  const int start = selectionStart();
  const int length = selectionLength();
  QLineEdit::focusOutEvent(event);
  if (start >= 0 && length > 0 && !hasSelectedText()) setSelection(start, length);
}

}  // namespace widgets
