// ArrowPair: the two-half arrow face shared by SpinButton and UpDown, so the
// rules of pressing, holding and letting go live in one place. Only a left
// press on a half counts; that half looks sunken while the pointer stays on
// it. Held down, the half repeats kRepeatDelayMs after the press and then
// every kRepeatIntervalMs while the pointer is on it; moving off pauses the
// repeats without breaking their rhythm. Hiding or disabling the widget lets
// go without a release. The arrows never take the keyboard focus.
//
// A subclass says what each moment means through the hooks below and which
// arrow each half shows. pressStarted() tells the window that a new press
// begins, so that what one held press does can count as one change.
#pragma once

#include <QStyle>
#include <QWidget>

class QPainter;
class QTimer;

namespace widgets {

enum class ArrowHalf { None, Up, Down };

// The upper half is Up, the lower half (the larger one for an odd height) Down.
[[nodiscard]] ArrowHalf ArrowHalfAt(QSize size, QPoint point);
[[nodiscard]] QRect ArrowHalfRect(QSize size, ArrowHalf half);
// One half as a button bevel with an arrow, from the widget's palette and style.
void DrawArrowHalf(QPainter& painter, const QWidget& widget, ArrowHalf half, bool sunken,
                   QStyle::PrimitiveElement arrow);

class ArrowPair : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 100;
  // objectName of the repeat timer, a child of the arrows.
  static constexpr const char* kRepeatTimerName = "repeatTimer";

  explicit ArrowPair(QWidget* parent = nullptr);

 signals:
  // A left press on a half begins, before its first step or click.
  void pressStarted();

 protected:
  // A left press landed on `half`; the repeat timer has just started.
  virtual void pressed(ArrowHalf half);
  // The timer ran out while the pointer was on the held half.
  virtual void repeated(ArrowHalf half) = 0;
  // The left button came up; the press has already been let go.
  virtual void released(ArrowHalf half, bool overPressedHalf);
  [[nodiscard]] virtual QStyle::PrimitiveElement arrowPrimitive(ArrowHalf half) const = 0;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void repeat();
  void release();
  void setPointerOnPressed(bool on);

  QTimer* repeat_;
  ArrowHalf pressed_ = ArrowHalf::None;
  bool pointerOnPressed_ = false;
};

}  // namespace widgets
