#include "widgets/UpDown.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdint>

#include "widgets/MaskEdit.h"

namespace widgets {

UpDown::UpDown(QWidget* parent) : QWidget(parent), repeat_(new QTimer(this)) {
  setFocusPolicy(Qt::NoFocus);
  repeat_->setObjectName(QString::fromLatin1(kRepeatTimerName));
  connect(repeat_, &QTimer::timeout, this, &UpDown::repeat);
}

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
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      step(key == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (ArrowHalf half : {ArrowHalf::Up, ArrowHalf::Down}) {
    DrawArrowHalf(painter, *this, half, pressed_ == half && pointerOnPressed_,
                  half == ArrowHalf::Up ? QStyle::PE_IndicatorSpinUp
                                        : QStyle::PE_IndicatorSpinDown);
  }
}

void UpDown::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || pressed_ != ArrowHalf::None) return;
  const ArrowHalf half = ArrowHalfAt(size(), event->position().toPoint());
  if (half == ArrowHalf::None) return;
  pressed_ = half;
  setPointerOnPressed(true);
  repeat_->start(kRepeatDelayMs);
  step(half == ArrowHalf::Up ? +1 : -1);
}

void UpDown::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (pressed_ == ArrowHalf::None) return;
  setPointerOnPressed(ArrowHalfAt(size(), event->position().toPoint()) == pressed_);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) release();
}

void UpDown::hideEvent(QHideEvent* event) {
  release();
  QWidget::hideEvent(event);
}

void UpDown::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) release();
  QWidget::changeEvent(event);
}

void UpDown::step(int delta) {
  // Without a box the arrows step their own position.
  const std::int64_t n = buddy_ ? buddy_->number() : position_;
  const int stepped = static_cast<int>(std::clamp<std::int64_t>(n + delta, kMinimum, kMaximum));
  if (buddy_ && stepped != n) buddy_->setBoxText(QString::number(stepped));
  position_ = stepped;
  if (stepped != programPosition_) emit clicked();
}

void UpDown::repeat() {
  repeat_->setInterval(kRepeatIntervalMs);
  if (pressed_ != ArrowHalf::None && pointerOnPressed_) step(pressed_ == ArrowHalf::Up ? +1 : -1);
}

void UpDown::release() {
  repeat_->stop();
  pressed_ = ArrowHalf::None;
  setPointerOnPressed(false);
}

void UpDown::setPointerOnPressed(bool on) {
  if (on == pointerOnPressed_) return;
  pointerOnPressed_ = on;
  update();
}

}  // namespace widgets
