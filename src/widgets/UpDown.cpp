#include "widgets/UpDown.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <cstdint>

#include "widgets/MaskEdit.h"

namespace widgets {

namespace {

int DeltaOf(ArrowHalf half) { return half == ArrowHalf::Up ? +1 : -1; }

}  // namespace

UpDown::UpDown(QWidget* parent) : ArrowPair(parent) {}

UpDown::~UpDown() {
  if (buddy_) buddy_->removeEventFilter(this);
}

void UpDown::setBuddy(MaskEdit* box) {
  if (buddy_ == box) return;
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = box;
  if (buddy_) buddy_->installEventFilter(this);
}

MaskEdit* UpDown::buddy() const { return buddy_; }

void UpDown::setPosition(int position) {
  position_ = std::clamp(position, kMinimum, kMaximum);
  programPosition_ = position_;
}

int UpDown::position() const { return position_; }

QSize UpDown::sizeHint() const { return {12, 21}; }

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the box is being destroyed, reading buddy_ would
  // cast a half-destroyed object.
  if (event->type() == QEvent::KeyPress && watched == buddy_) {
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      if (!keyEvent->isAutoRepeat()) emit pressStarted();
      step(key == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return ArrowPair::eventFilter(watched, event);
}

void UpDown::pressed(ArrowHalf half) { step(DeltaOf(half)); }

void UpDown::repeated(ArrowHalf half) { step(DeltaOf(half)); }

QStyle::PrimitiveElement UpDown::arrowPrimitive(ArrowHalf half) const {
  return half == ArrowHalf::Up ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown;
}

void UpDown::step(int delta) {
  // Without a box the arrows step their own position.
  const std::int64_t n = buddy_ ? buddy_->number() : position_;
  const int stepped = static_cast<int>(std::clamp<std::int64_t>(n + delta, kMinimum, kMaximum));
  if (buddy_ && stepped != n) {
    const QScopedValueRollback writing(stepping_, true);
    buddy_->setBoxText(QString::number(stepped));
  }
  position_ = stepped;
  if (stepped != programPosition_) emit clicked();
}

}  // namespace widgets
