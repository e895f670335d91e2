#include "widgets/Panel.h"

#include <QPainter>

namespace widgets {

QRect DrawBevelRing(QPainter& painter, const QRect& rect, const QPalette& palette, Bevel bevel) {
  if (bevel == Bevel::None) return rect;
  const QColor light = palette.color(QPalette::Light);
  const QColor shadow = palette.color(QPalette::Mid);
  const QColor topLeft = bevel == Bevel::Raised ? light : shadow;
  const QColor bottomRight = bevel == Bevel::Raised ? shadow : light;
  painter.save();
  painter.setPen(Qt::NoPen);
  const int l = rect.left(), t = rect.top(), w = rect.width(), h = rect.height();
  painter.fillRect(QRect(l, t, w, 1), topLeft);
  painter.fillRect(QRect(l, t, 1, h), topLeft);
  painter.fillRect(QRect(l, t + h - 1, w, 1), bottomRight);
  painter.fillRect(QRect(l + w - 1, t, 1, h), bottomRight);
  painter.restore();
  return rect.adjusted(1, 1, -1, -1);
}

Panel::Panel(QPalette::ColorRole background, Bevel outer, Bevel inner, QWidget* parent)
    : QWidget(parent), outer_(outer), inner_(inner) {
  setBackgroundRole(background);
  setAutoFillBackground(true);
}

QRect Panel::InnerRect() const {
  const int inset = (outer_ != Bevel::None ? 1 : 0) + (inner_ != Bevel::None ? 1 : 0);
  return rect().adjusted(inset, inset, -inset, -inset);
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inside = DrawBevelRing(painter, rect(), palette(), outer_);
  DrawBevelRing(painter, inside, palette(), inner_);
}

}  // namespace widgets
