#include "widgets/SpinButton.h"

namespace widgets {

SpinButton::SpinButton(QWidget* parent) : ArrowPair(parent) {}

QSize SpinButton::sizeHint() const { return {15, 21}; }

void SpinButton::repeated(ArrowHalf half) { click(half); }

void SpinButton::released(ArrowHalf half, bool overPressedHalf) {
  if (overPressedHalf) click(half);
}

QStyle::PrimitiveElement SpinButton::arrowPrimitive(ArrowHalf half) const {
  return half == ArrowHalf::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown;
}

void SpinButton::click(ArrowHalf half) {
  if (half == ArrowHalf::Up) {
    emit upClick();
  } else if (half == ArrowHalf::Down) {
    emit downClick();
  }
}

}  // namespace widgets
