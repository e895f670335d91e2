// SpinButton: a pair of buttons, up over down, worked with the mouse only.
// A button clicks when the left button is released over it; held down it also
// clicks kRepeatDelayMs after the press and then every kRepeatIntervalMs, as
// long as the pointer stays on it. Moving off pauses the repeats (the timer
// keeps its rhythm, so moving back resumes them) and a release off the button
// gives no click. The spinner never takes the keyboard focus.
//
// Pressing, holding and letting go are ArrowPair's, shared with UpDown; the
// spinner only turns them into clicks.
#pragma once

#include "widgets/ArrowPair.h"

namespace widgets {

class SpinButton : public ArrowPair {
  Q_OBJECT

 public:
  using ArrowPair::kRepeatDelayMs;
  using ArrowPair::kRepeatIntervalMs;
  using ArrowPair::kRepeatTimerName;

  explicit SpinButton(QWidget* parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;

 signals:
  void upClick();
  void downClick();

 private:
  void repeated(ArrowHalf half) override;
  void released(ArrowHalf half, bool overPressedHalf) override;
  [[nodiscard]] QStyle::PrimitiveElement arrowPrimitive(ArrowHalf half) const override;

  void click(ArrowHalf half);
};

}  // namespace widgets
