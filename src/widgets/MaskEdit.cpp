#include "widgets/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <array>

#include "scheme/ColorValue.h"
#include "widgets/BoxText.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/Text.h"

namespace widgets {

namespace {

constexpr QChar kBlank = QLatin1Char(' ');

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsPrintable(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    if (!c.isPrint()) return false;
  }
  return true;
}

// Keys that move the caret or the selection, or copy: QLineEdit's own
// handling of them never changes the text.
bool IsNavigation(const QKeyEvent* event) {
  static constexpr std::array kKeys = {
      QKeySequence::MoveToNextChar,        QKeySequence::MoveToPreviousChar,
      QKeySequence::MoveToNextWord,        QKeySequence::MoveToPreviousWord,
      QKeySequence::MoveToStartOfLine,     QKeySequence::MoveToEndOfLine,
      QKeySequence::MoveToStartOfBlock,    QKeySequence::MoveToEndOfBlock,
      QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
      QKeySequence::SelectNextChar,        QKeySequence::SelectPreviousChar,
      QKeySequence::SelectNextWord,        QKeySequence::SelectPreviousWord,
      QKeySequence::SelectStartOfLine,     QKeySequence::SelectEndOfLine,
      QKeySequence::SelectStartOfBlock,    QKeySequence::SelectEndOfBlock,
      QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
      QKeySequence::SelectAll,             QKeySequence::Deselect,
      QKeySequence::Copy,
  };
  for (QKeySequence::StandardKey key : kKeys) {
    if (event->matches(key)) return true;
  }
  return false;
}

// Edits QLineEdit would make by closing gaps or restoring old texts; the box
// swallows them.
bool IsUnsupportedEdit(const QKeyEvent* event) {
  static constexpr std::array kKeys = {
      QKeySequence::Undo,
      QKeySequence::Redo,
      QKeySequence::DeleteStartOfWord,
      QKeySequence::DeleteEndOfWord,
      QKeySequence::DeleteEndOfLine,
      QKeySequence::DeleteCompleteLine,
  };
  for (QKeySequence::StandardKey key : kKeys) {
    if (event->matches(key)) return true;
  }
  return false;
}

QString MenuLabel(const QString& text, QKeySequence::StandardKey key) {
  const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
  return shortcut.isEmpty() ? text : text + QLatin1Char('\t') + shortcut;
}

}  // namespace

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kPositions);
  // Text arrives as key events only; dropped text would bypass the mask.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setInputMethodHints(Qt::ImhDigitsOnly);
  setAcceptDrops(false);
  setDragEnabled(false);
  QLineEdit::setText(QString(kPositions, kBlank));
  setCursorPosition(0);
  KeepTextInBox(this);
  // Connected first, so the caret is in place before anyone else's handler.
  connect(this, &QLineEdit::textChanged, this, &MaskEdit::onTextChanged);
}

QString MaskEdit::BoxForm(const QString& text) {
  QString form = text.left(kPositions);
  if (form.size() < kPositions) form.append(QString(kPositions - form.size(), kBlank));
  return form;
}

void MaskEdit::setBoxText(const QString& text) {
  const QString form = BoxForm(text);
  if (form == this->text()) return;
  commit(form, 0);
}

std::int32_t MaskEdit::number() const { return scheme::ParseIntTrimmedOrZero(ToBytes(text())); }

QSize MaskEdit::sizeHint() const { return {33, 21}; }

void MaskEdit::cut() {
  if (!editable() || !hasSelectedText()) return;
  copy();
  blank(selectionStart(), selectionLength(), selectionStart());
}

void MaskEdit::del() { deleteForward(); }

void MaskEdit::paste() {
  if (!editable()) return;
  typeText(QApplication::clipboard()->text(QClipboard::Clipboard));
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
  // Shift+Delete is a cut and Shift+Insert a paste, so these come first.
  if (event->matches(QKeySequence::Cut)) {
    cut();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    paste();
    event->accept();
    return;
  }
  if (IsNavigation(event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (IsUnsupportedEdit(event)) {
    event->accept();
    return;
  }
  const Qt::KeyboardModifiers chord =
      event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  switch (event->key()) {
    case Qt::Key_Backspace:
      if (chord == Qt::NoModifier) backspace();
      event->accept();
      return;
    case Qt::Key_Delete:
      if (chord == Qt::NoModifier) deleteForward();
      event->accept();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      event->ignore();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      QLineEdit::keyPressEvent(event);
      return;
    default:
      break;
  }
  const QString text = event->text();
  if (chord == Qt::NoModifier && IsPrintable(text)) {
    if (editable()) typeText(text);
    event->accept();
    return;
  }
  event->ignore();
}

void MaskEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Only committed text counts, and it is typed like keys.
  if (!event->commitString().isEmpty() && editable()) typeText(event->commitString());
  event->accept();
}

void MaskEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (IsKeyboardFocus(event->reason())) selectAll();
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection clipboard where one exists.
  if (event->button() == Qt::MiddleButton) {
    const QClipboard* clipboard = QApplication::clipboard();
    if (editable() && clipboard->supportsSelection() && rect().contains(event->position().toPoint())) {
      typeText(clipboard->text(QClipboard::Selection));
    }
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* event) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool selected = hasSelectedText();
  const auto add = [menu](const char* name, const QString& label, bool enabled, auto slot) {
    QAction* action = menu->addAction(label);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, menu, slot);
  };
  add("edit-cut", MenuLabel(tr("Cu&t"), QKeySequence::Cut), editable() && selected,
      [this] { cut(); });
  add("edit-copy", MenuLabel(tr("&Copy"), QKeySequence::Copy), selected, [this] { copy(); });
  add("edit-paste", MenuLabel(tr("&Paste"), QKeySequence::Paste),
      editable() && !QApplication::clipboard()->text().isEmpty(), [this] { paste(); });
  add("edit-delete", tr("Delete"), editable() && selected, [this] { del(); });
  menu->addSeparator();
  add("select-all", MenuLabel(tr("Select All"), QKeySequence::SelectAll), true,
      [this] { selectAll(); });
  menu->popup(event->globalPos());
  event->accept();
}

bool MaskEdit::editable() const { return isEnabled() && !isReadOnly(); }

void MaskEdit::refuse() {
  QApplication::beep();
  emit inputRefused();
}

void MaskEdit::typeText(const QString& text) {
  for (QChar c : text) {
    if (!IsDigit(c)) {
      refuse();
      return;
    }
  }
  for (QChar c : text) {
    if (!typeDigit(c)) return;
  }
}

bool MaskEdit::typeDigit(QChar digit) {
  int at = cursorPosition();
  if (hasSelectedText()) {
    // Blanking the selection is a change of its own; its handlers may rewrite
    // the box, and the digit then goes into whatever text is there.
    at = selectionStart();
    blank(at, selectionLength(), at);
  }
  QString t = text();
  if (at >= kPositions || at >= t.size()) {
    refuse();
    return false;
  }
  t[at] = digit;
  commit(t, at + 1);
  return true;
}

void MaskEdit::blank(int start, int length, int caret) {
  QString t = text();
  for (int i = start; i < start + length && i < t.size(); ++i) t[i] = kBlank;
  commit(t, caret);
}

void MaskEdit::backspace() {
  if (!editable()) return;
  if (hasSelectedText()) {
    blank(selectionStart(), selectionLength(), selectionStart());
  } else if (cursorPosition() > 0) {
    blank(cursorPosition() - 1, 1, cursorPosition() - 1);
  }
}

void MaskEdit::deleteForward() {
  if (!editable()) return;
  if (hasSelectedText()) {
    blank(selectionStart(), selectionLength(), selectionStart());
  } else if (cursorPosition() < text().size()) {
    blank(cursorPosition(), 1, cursorPosition());
  }
}

void MaskEdit::commit(const QString& text, int caret) {
  if (text == this->text()) {
    setCursorPosition(caret);
    return;
  }
  pendingCaret_ = caret;
  QLineEdit::setText(text);
  // Still pending when the caller blocked the signals.
  if (pendingCaret_) {
    setCursorPosition(*pendingCaret_);
    pendingCaret_.reset();
  }
}

void MaskEdit::onTextChanged() {
  if (pendingCaret_) {
    const int caret = *pendingCaret_;
    pendingCaret_.reset();
    setCursorPosition(caret);
    return;
  }
  // A plain QLineEdit::setText: bring it to the box's form, as setBoxText would.
  const QString form = BoxForm(text());
  if (form != text()) {
    commit(form, 0);
  } else {
    setCursorPosition(0);
  }
}

}  // namespace widgets
