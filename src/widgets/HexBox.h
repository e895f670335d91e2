// HexBox: a read-only box of the colour panel (the hex code and its inverse).
// A QLineEdit drops its selection when the focus leaves it; this box keeps it,
// so its copy button copies what the user selected even after the focus has
// moved on, until the program next rewrites the box (setText clears it) or
// the keyboard brings the focus back (Tab, Shift+Tab, F6 select it all). Its
// text keeps a Windows box's distance from the edges under any style, so that
// an eight-digit code fits its 57 pixels.
#pragma once

#include <QLineEdit>

namespace widgets {

class HexBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit HexBox(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace widgets
