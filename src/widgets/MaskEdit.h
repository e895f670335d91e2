// MaskEdit: the three-position digit box of the colour panel. Its text is
// always exactly three characters, each a digit or a blank, and text() returns
// them blanks included ("2 5", " 55", "   "). The user types digits in
// overwrite mode; Delete, Backspace and cut turn positions into blanks without
// closing the gap. QLineEdit's own input mask is not used because its text()
// drops the blanks and it refuses the minus sign that the program may write.
//
// Every edit is one text change, so textChanged runs its handlers after each;
// a handler may rewrite the box with setBoxText, and the edit in progress
// continues on whatever text is there then. Undo and redo are not offered:
// they would restore texts the mask never produced.
//
// The digits keep a Windows box's distance from the edges under any Qt style,
// so that three of them fit the box's 33 pixels.
//
// The Up and Down keys are left to a bound UpDown, which takes them through an
// event filter; without one they pass on to the parent like any unused key.
#pragma once

#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <optional>

namespace widgets {

class MaskEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kPositions = 3;

  explicit MaskEdit(QWidget* parent = nullptr);

  // The program's write: the text is not checked (a minus sign stays), it is
  // padded with blanks or cut to three positions. If that changes the box, the
  // text is set (textChanged fires unless the caller blocks the signals) and
  // the caret goes to the first position. Writing the text the box already
  // holds changes nothing, caret and selection included.
  // Use this rather than QLineEdit::setText, which is not virtual: a plain
  // setText is brought to the same form only while notification is on.
  void setBoxText(const QString& text);

  // The three positions as the box shows them, for any text.
  [[nodiscard]] static QString BoxForm(const QString& text);

  // The box's number as the panel reads it (scheme::ParseIntTrimmedOrZero):
  // unreadable text (a blank between digits, an empty box) counts as 0.
  [[nodiscard]] std::int32_t number() const;

  [[nodiscard]] QSize sizeHint() const override;

 public slots:
  // These hide QLineEdit's slots of the same name, which would close the gap.
  // cut and del blank the selection; paste types the clipboard's digits.
  void cut();
  void del();
  void paste();

 signals:
  // A typed or pasted character was refused (the box has beeped).
  void inputRefused();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  [[nodiscard]] bool editable() const;
  void refuse();
  // Types the digits in order; refuses all of them if any is not a digit.
  void typeText(const QString& text);
  bool typeDigit(QChar digit);
  void blank(int start, int length, int caret);
  void backspace();
  void deleteForward();
  // Sets the text and the caret as one edit: the caret is in place before
  // textChanged's handlers run, so a handler's own rewrite has the last word.
  void commit(const QString& text, int caret);
  void onTextChanged();

  std::optional<int> pendingCaret_;
};

}  // namespace widgets
