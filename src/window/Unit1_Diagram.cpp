// TForm1's diagram: a press selects an element and starts its drag
// (KeterMouseDown, SelectShape), a drop gives the target the dragged colour
// (KetherDragOver, KetherDragDrop, DropColor), and the keyboard selects, copies
// and pastes (DiagramKeySelect, DiagramCopy, DiagramPaste) and moves between
// the diagram and the colour panel (SwitchFocusArea).
#include "Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QStatusBar>

#include "Unit1_ChangeKind.h"
#include "scheme/ColorValue.h"
#include "scheme/PastedColor.h"
#include "widgets/DragTracker.h"
#include "widgets/ErrorBox.h"
#include "widgets/MaskEdit.h"
#include "widgets/Text.h"
#include "widgets/TreeDiagram.h"

using widgets::ToBytes;
using widgets::ToQString;

void TForm1::KeterMouseDown(std::size_t element, QPoint globalPos) {
  SelectShape(element);
  dragSource_ = element;
  drag_->start(Panel1, globalPos);
  ShowCurrentHint();
}

void TForm1::SelectShape(std::size_t element) {
  const ChangeKind kind(*this, history::Kind::Selection);
  ++run_;
  currentShape_ = element;
  ShowCurrentColor();
  ApplyColorValues();
  PaintPreview();
}

bool TForm1::KetherDragOver(QWidget* control, QPoint local) const {
  // Every element accepts a dragged element's colour, and so does the status bar.
  if (!dragSource_) return false;
  if (control == Panel1) return Panel1->ElementAt(local).has_value();
  for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    if (w == StatusBar1) return true;
  }
  return false;
}

void TForm1::KetherDragDrop(QWidget* control, QPoint local) {
  const auto target = control == Panel1 ? Panel1->ElementAt(local) : std::nullopt;
  if (!target || !dragSource_) throw widgets::InvalidCastError();
  DropColor(*target, elements_[*dragSource_].color);
}

void TForm1::DropColor(std::size_t target, scheme::ColorValue color) {
  const ChangeKind kind(*this, history::Kind::Drop);
  ++run_;
  Recolor(target, color);
  currentShape_ = target;
  ShowCurrentColor();
  ApplyColorValues();
}

void TForm1::DiagramKeySelect(std::size_t element) {
  // A press's selection without its drag, so nothing is dropped.
  SelectShape(element);
  ShowCurrentHint();
}

void TForm1::DiagramCopy() {
  copiedColor_ = elements_[currentShape_].color;
  copiedText_ = ToQString(scheme::HexForm(*copiedColor_));
  QApplication::clipboard()->setText(copiedText_);
}

void TForm1::DiagramPaste() {
  // The colour copied here, exactly (also above 24 bits); otherwise a colour
  // code as a copy button or a style sheet puts it on the clipboard.
  const QString text = QApplication::clipboard()->text();
  std::optional<scheme::ColorValue> color;
  if (copiedColor_ && text == copiedText_) {
    color = copiedColor_;
  } else {
    color = scheme::ParsePastedColor(ToBytes(text));
  }
  if (!color) return;
  const ChangeKind kind(*this, history::Kind::Paste);
  DropColor(currentShape_, *color);
}

void TForm1::SwitchFocusArea() {
  if (Panel1->hasFocus()) {
    QWidget* back = lastPanelFocus_ ? lastPanelFocus_.data() : Edit1;
    back->setFocus(Qt::ShortcutFocusReason);
  } else {
    Panel1->setFocus(Qt::ShortcutFocusReason);
  }
}
