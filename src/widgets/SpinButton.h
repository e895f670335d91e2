// SpinButton: a pair of buttons, up over down, worked with the mouse only.
// A button clicks when the left button is released over it; held down it also
// clicks kRepeatDelayMs after the press and then every kRepeatIntervalMs, as
// long as the pointer stays on it. Moving off pauses the repeats (the timer
// keeps its rhythm, so moving back resumes them) and a release off the button
// gives no click. The spinner never takes the keyboard focus.
//
// The halves' geometry and painting are shared with UpDown, which has the
// same two-button face.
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

class SpinButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 100;
  // objectName of the repeat timer, a child of the spinner.
  static constexpr const char* kRepeatTimerName = "repeatTimer";

  explicit SpinButton(QWidget* parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;

 signals:
  void upClick();
  void downClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void repeat();
  void release();
  void click(ArrowHalf half);
  void setPointerOnPressed(bool on);

  QTimer* repeat_;
  ArrowHalf pressed_ = ArrowHalf::None;
  bool pointerOnPressed_ = false;
};

}  // namespace widgets
