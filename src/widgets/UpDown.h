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
// keyboard focus: it stays in the box.
#pragma once

#include <QPointer>
#include <QWidget>

#include "widgets/SpinButton.h"

class QTimer;

namespace widgets {

class MaskEdit;

class UpDown : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimum = 0;
  static constexpr int kMaximum = 255;
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 100;
  // objectName of the repeat timer, a child of the arrows.
  static constexpr const char* kRepeatTimerName = "repeatTimer";

  explicit UpDown(QWidget* parent = nullptr);
  ~UpDown() override;

  void setBuddy(MaskEdit* box);
  [[nodiscard]] MaskEdit* buddy() const;

  // The program's set: clamped to the range and remembered as the last
  // position the program set. Writes nothing into the box and emits nothing.
  void setPosition(int position);
  [[nodiscard]] int position() const;

  [[nodiscard]] QSize sizeHint() const override;

 signals:
  void clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void step(int delta);
  void repeat();
  void release();
  void setPointerOnPressed(bool on);

  QPointer<MaskEdit> buddy_;
  QTimer* repeat_;
  int position_ = kMinimum;
  int programPosition_ = kMinimum;
  ArrowHalf pressed_ = ArrowHalf::None;
  bool pointerOnPressed_ = false;
};

}  // namespace widgets
