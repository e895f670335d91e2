// TForm1's colour panel and hint display: the element's colour shown in the
// boxes (ShowCurrentColor) and taken back from them (ApplyColorValues), the
// hint display's text and colours (ShowCurrentHint, PaintPreview), and the
// handlers of the boxes, arrows and spinners (Edit1Change, UpDown1Click,
// SpinButton1UpClick ... SpinButton3DownClick), the colour dialog
// (Button4Click) and the copy buttons (SpeedButton1Click, SpeedButton2Click).
#include "Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStatusBar>

#include "Unit1_ChangeKind.h"
#include "scheme/ColorValue.h"
#include "scheme/HintText.h"
#include "widgets/Dialogs.h"
#include "widgets/MaskEdit.h"
#include "widgets/Text.h"
#include "widgets/TreeDiagram.h"
#include "widgets/UpDown.h"

using widgets::ToBytes;
using widgets::ToQString;

namespace {

// The number a box shows, read strictly: the preview's text colour.
std::int32_t ShownNumber(const widgets::MaskEdit* box) {
  return scheme::ParseIntWithoutBlanks(ToBytes(box->text()));
}

}  // namespace

void TForm1::ShowCurrentHint() {
  const QString display = ToQString(scheme::DisplayForm(elements_[currentShape_].hint));
  HintMemo->setPlainText(widgets::MemoText(display));
  StatusBar1->showMessage(display);
}

void TForm1::ShowCurrentColor() {
  const scheme::TreeElement& shape = elements_[currentShape_];
  const scheme::Bgr c = scheme::Components(shape.color);
  {
    // The panel's own writes must not apply themselves again.
    const QSignalBlocker b1(Edit1), b2(Edit2), b3(Edit3);
    Edit1->setBoxText(ToQString(scheme::ComponentText(c.blue)));
    Edit2->setBoxText(ToQString(scheme::ComponentText(c.green)));
    Edit3->setBoxText(ToQString(scheme::ComponentText(c.red)));
  }
  Panel1->SetCurrent(currentShape_);
  PathName->setText(ToQString(shape.name));
  PathColorHex->setText(ToQString(scheme::HexForm(shape.color)));
  InvertedColor->setText(ToQString(scheme::HexForm(scheme::Inverse(shape.color))));
}

void TForm1::ApplyColorValues() {
  const scheme::ColorValue v =
      scheme::Compose(Edit1->number(), Edit2->number(), Edit3->number());
  if (v != elements_[currentShape_].color) Recolor(currentShape_, v);
  ShowCurrentColor();
  UpDown1->setPosition(Edit1->number());
  UpDown2->setPosition(Edit2->number());
  UpDown3->setPosition(Edit3->number());
  PaintPreview();
}

void TForm1::PaintPreview() {
  // Background in the element's colour, text in the inverse of what the boxes show.
  const scheme::ColorValue text =
      scheme::Inverse(scheme::Bgr{ShownNumber(Edit1), ShownNumber(Edit2), ShownNumber(Edit3)});
  QPalette memo = HintMemo->palette();
  memo.setColor(QPalette::Base, widgets::PaintColor(elements_[currentShape_].color));
  memo.setColor(QPalette::Text, widgets::PaintColor(text));
  HintMemo->setPalette(memo);
}

void TForm1::Edit1Change() { ApplyColorValues(); }

void TForm1::UpDown1Click() { ApplyColorValues(); }

void TForm1::LargeStep(widgets::MaskEdit* box, int delta) {
  // The step never stops at a bound: 246 stays, only 245 reaches 255.
  const std::int64_t n = static_cast<std::int64_t>(box->number()) + delta;
  if (n < 0 || n > 255) return;
  const ChangeKind kind(*this, history::Kind::Spinner, box);
  box->setBoxText(QString::number(n));  // the box's change runs ApplyColorValues
}

void TForm1::SpinButton1UpClick() { LargeStep(Edit1, +10); }
void TForm1::SpinButton1DownClick() { LargeStep(Edit1, -10); }
void TForm1::SpinButton2UpClick() { LargeStep(Edit2, +10); }
void TForm1::SpinButton2DownClick() { LargeStep(Edit2, -10); }
void TForm1::SpinButton3UpClick() { LargeStep(Edit3, +10); }
void TForm1::SpinButton3DownClick() { LargeStep(Edit3, -10); }

void TForm1::Button4Click() {
  const ChangeKind kind(*this, history::Kind::Dialog);
  const auto chosen =
      dialogs_.Color(this, widgets::PaintColor(elements_[currentShape_].color));
  if (!chosen) return;
  Recolor(currentShape_, widgets::ColorValueOf(*chosen));
  ShowCurrentColor();
  ApplyColorValues();
}

void TForm1::SpeedButton1Click() {
  if (PathColorHex->hasSelectedText()) {
    QApplication::clipboard()->setText(PathColorHex->selectedText());
  }
}

void TForm1::SpeedButton2Click() {
  if (InvertedColor->hasSelectedText()) {
    QApplication::clipboard()->setText(InvertedColor->selectedText());
  }
}
