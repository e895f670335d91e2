// TForm1::ChangeKind, shared by the files of TForm1 whose handlers name the
// kind of change they make (typing, arrows, a spinner, the colour dialog, a
// selection, a drop, a paste, a load) for the steps of the undo stack.
#pragma once

#include "Unit1.h"

// Names the kind of the changes made while it lives, unless an enclosing
// handler has named it: a spinner's step writes a box, and that is no typing.
class TForm1::ChangeKind {
 public:
  ChangeKind(TForm1& form, history::Kind kind, const void* control = nullptr)
      : form_(form), named_(!form.changeKind_) {
    if (named_) form.changeKind_.emplace(kind, control);
  }
  ~ChangeKind() {
    if (named_) form_.changeKind_.reset();
  }
  ChangeKind(const ChangeKind&) = delete;
  ChangeKind& operator=(const ChangeKind&) = delete;

 private:
  TForm1& form_;
  bool named_;
};
