#include "widgets/HexBox.h"

#include <QFocusEvent>

#include "widgets/KeyboardFocus.h"

namespace widgets {

HexBox::HexBox(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // Qt keeps two pixels between frame and text, a Windows box one: an
  // eight-digit code (blue above 255) needs the pixel on each side to fit.
  setTextMargins(-1, 0, -1, 0);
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
