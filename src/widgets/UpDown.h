// UpDown: the small up-down arrows bound to a MaskEdit, range 0..255, step 1,
// no wrap-around. A press on an arrow and the Up or Down key in the box (taken
// through an event filter on the box) each make one step: read the box's
// number, step it within the range, write the result into the box as plain
// decimal if that changes the number (notification on, so the box's change
// handler runs), and move the position there. clicked() follows only when the
// new position differs from the last one the program set with setPosition.
//
// A box holding more than 255 is not pulled back into range on its own; the
// next step in either direction brings it to 255 (and one below 0 to 0).
// Holding an arrow repeats the step after kRepeatDelayMs, then every
// kRepeatIntervalMs while the pointer stays on it. The arrows never take the
// keyboard focus: it stays in the box. Pressing, holding and letting go are
// ArrowPair's, shared with SpinButton; a key press that is not a repeat of a
// held key is a press of the arrows too (pressStarted).
#pragma once

#include <QPointer>

#include "widgets/ArrowPair.h"

namespace widgets {

class MaskEdit;

class UpDown : public ArrowPair {
  Q_OBJECT

 public:
  static constexpr int kMinimum = 0;
  static constexpr int kMaximum = 255;
  using ArrowPair::kRepeatDelayMs;
  using ArrowPair::kRepeatIntervalMs;
  using ArrowPair::kRepeatTimerName;

  explicit UpDown(QWidget* parent = nullptr);
  ~UpDown() override;

  void setBuddy(MaskEdit* box);
  [[nodiscard]] MaskEdit* buddy() const;

  // The program's set: clamped to the range and remembered as the last
  // position the program set. Writes nothing into the box and emits nothing.
  void setPosition(int position);
  [[nodiscard]] int position() const;

  // True while a step writes the box: a change of the box then is the
  // arrows', not the user's typing.
  [[nodiscard]] bool stepping() const { return stepping_; }

  [[nodiscard]] QSize sizeHint() const override;

 signals:
  void clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pressed(ArrowHalf half) override;
  void repeated(ArrowHalf half) override;
  [[nodiscard]] QStyle::PrimitiveElement arrowPrimitive(ArrowHalf half) const override;

  void step(int delta);

  QPointer<MaskEdit> buddy_;
  int position_ = kMinimum;
  int programPosition_ = kMinimum;
  bool stepping_ = false;
};

}  // namespace widgets
