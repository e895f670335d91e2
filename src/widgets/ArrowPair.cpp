#include "widgets/ArrowPair.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTimer>

namespace widgets {

ArrowHalf ArrowHalfAt(QSize size, QPoint point) {
  if (!QRect(QPoint(0, 0), size).contains(point)) return ArrowHalf::None;
  return point.y() < size.height() / 2 ? ArrowHalf::Up : ArrowHalf::Down;
}

QRect ArrowHalfRect(QSize size, ArrowHalf half) {
  const int upper = size.height() / 2;
  switch (half) {
    case ArrowHalf::Up:
      return {0, 0, size.width(), upper};
    case ArrowHalf::Down:
      return {0, upper, size.width(), size.height() - upper};
    case ArrowHalf::None:
      break;
  }
  return {};
}

void DrawArrowHalf(QPainter& painter, const QWidget& widget, ArrowHalf half, bool sunken,
                   QStyle::PrimitiveElement arrow) {
  QStyleOptionButton bevel;
  bevel.initFrom(&widget);
  bevel.rect = ArrowHalfRect(widget.size(), half);
  bevel.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  bevel.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
  widget.style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &bevel, &painter, &widget);

  QStyleOption mark(bevel);
  mark.rect = bevel.rect.adjusted(2, 1, -2, -1);
  if (sunken) mark.rect.translate(1, 1);
  widget.style()->drawPrimitive(arrow, &mark, &painter, &widget);
}

ArrowPair::ArrowPair(QWidget* parent) : QWidget(parent), repeat_(new QTimer(this)) {
  setFocusPolicy(Qt::NoFocus);
  repeat_->setObjectName(QString::fromLatin1(kRepeatTimerName));
  connect(repeat_, &QTimer::timeout, this, &ArrowPair::repeat);
}

void ArrowPair::pressed(ArrowHalf) {}

void ArrowPair::released(ArrowHalf, bool) {}

void ArrowPair::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (ArrowHalf half : {ArrowHalf::Up, ArrowHalf::Down}) {
    DrawArrowHalf(painter, *this, half, pressed_ == half && pointerOnPressed_, arrowPrimitive(half));
  }
}

void ArrowPair::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || pressed_ != ArrowHalf::None) return;
  const ArrowHalf half = ArrowHalfAt(size(), event->position().toPoint());
  if (half == ArrowHalf::None) return;
  pressed_ = half;
  setPointerOnPressed(true);
  repeat_->start(kRepeatDelayMs);
  emit pressStarted();
  pressed(half);
}

void ArrowPair::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (pressed_ == ArrowHalf::None) return;
  setPointerOnPressed(ArrowHalfAt(size(), event->position().toPoint()) == pressed_);
}

void ArrowPair::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || pressed_ == ArrowHalf::None) return;
  const ArrowHalf half = pressed_;
  const bool over = ArrowHalfAt(size(), event->position().toPoint()) == half;
  // Let go first, so a handler that hides or disables the arrows finds them idle.
  release();
  released(half, over);
}

void ArrowPair::hideEvent(QHideEvent* event) {
  release();
  QWidget::hideEvent(event);
}

void ArrowPair::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) release();
  QWidget::changeEvent(event);
}

void ArrowPair::repeat() {
  // The first repeat comes after the longer delay, the rest at the steady rate.
  repeat_->setInterval(kRepeatIntervalMs);
  if (pressed_ != ArrowHalf::None && pointerOnPressed_) repeated(pressed_);
}

void ArrowPair::release() {
  repeat_->stop();
  pressed_ = ArrowHalf::None;
  setPointerOnPressed(false);
}

void ArrowPair::setPointerOnPressed(bool on) {
  if (on == pointerOnPressed_) return;
  pointerOnPressed_ = on;
  update();
}

}  // namespace widgets
