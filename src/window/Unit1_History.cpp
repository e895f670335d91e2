// TForm1's changes of the scheme and their undo and redo: the one writer of an
// element's colour on a user's action (Recolor, through SetElementColor), a
// load's whole scheme (ReplaceScheme), Modified (MarkModified), what a step is
// named after (OriginNow), and the undo stack's way back (EditUndo, EditRedo,
// RestoreColor, RestoreScheme, Replay).
#include "Unit1.h"

#include <QScopedValueRollback>
#include <QUndoStack>

#include "widgets/TreeDiagram.h"

void TForm1::SetElementColor(std::size_t index, scheme::ColorValue color) {
  elements_.at(index).color = color;
  Panel1->RepaintElement(index);
}

void TForm1::Recolor(std::size_t index, scheme::ColorValue color) {
  // An undo's refresh leaves a restored colour as it is, even one the boxes cut.
  if (replaying_) return;
  const scheme::ColorValue before = elements_.at(index).color;
  SetElementColor(index, color);
  MarkModified();
  // A change of no value (a drop on the same colour) marks the scheme but is no step.
  if (color != before) {
    history_->push(new history::RecolorCommand(*this, index, before, color, OriginNow()));
  }
}

void TForm1::ReplaceScheme(const scheme::ElementList& elements,
                           const history::Caption& replaced) {
  if (elements == elements_) return;
  history_->push(new history::LoadCommand(*this, elements_, elements, replaced,
                                          {windowTitle(), schemeName_}, currentShape_,
                                          OriginNow().action));
  elements_ = elements;
  Panel1->update();
  MarkModified();
}

void TForm1::MarkModified() { modified_ = true; }

history::Origin TForm1::OriginNow() const {
  const auto [kind, control] =
      changeKind_.value_or(std::pair<history::Kind, const void*>{history::Kind::Other, nullptr});
  return {kind, control, action_, run_};
}

void TForm1::EditUndo() { history_->undo(); }

void TForm1::EditRedo() { history_->redo(); }

void TForm1::RestoreColor(std::size_t index, scheme::ColorValue color) {
  Replay([&] {
    SetElementColor(index, color);
    currentShape_ = index;
  });
}

void TForm1::RestoreScheme(const scheme::ElementList& elements, const history::Caption& caption,
                           std::size_t current) {
  Replay([&] {
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (elements[i] == elements_[i]) continue;
      elements_[i] = elements[i];
      Panel1->RepaintElement(i);
    }
    setWindowTitle(caption.title);
    schemeName_ = caption.schemeName;
    currentShape_ = current;
  });
}

void TForm1::Replay(const std::function<void()>& put) {
  // Called from inside the stack's undo() and redo(): a failure stops here.
  Guard([&] {
    const QScopedValueRollback replaying(replaying_, true);
    put();
    ++run_;  // typing after an undo starts a step of its own
    ShowCurrentColor();
    ApplyColorValues();
    MarkModified();
  });
}
