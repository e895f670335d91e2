#include "widgets/TreeDiagram.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "widgets/Panel.h"
#include "widgets/Text.h"

namespace widgets {

QColor PaintColor(scheme::ColorValue value) {
  // Bits 24-31 of a colour from a scheme file are ignored when painting.
  const scheme::Rgb rgb = scheme::PaintedRgb(value);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

TreeDiagram::TreeDiagram(const scheme::ElementList& elements, QWidget* parent)
    : QWidget(parent), elements_(elements) {
  setBackgroundRole(QPalette::Dark);
  setAutoFillBackground(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

std::optional<std::size_t> TreeDiagram::ElementAt(QPoint local) const {
  return scheme::HitTest(elements_, local.x(), local.y());
}

QRect TreeDiagram::ElementRect(const scheme::TreeElement& element) {
  const scheme::Bounds& b = element.bounds;
  return {b.left, b.top, b.width, b.height};
}

void TreeDiagram::RepaintElement(std::size_t index) { update(ElementRect(elements_.at(index))); }

std::optional<QString> TreeDiagram::HintAt(QPoint local) const {
  const auto index = ElementAt(local);
  if (!index) return std::nullopt;
  return ToQString(elements_[*index].hint);
}

bool TreeDiagram::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const auto index = ElementAt(help->pos())) {
      const scheme::TreeElement& element = elements_[*index];
      // An element whose short part is empty shows no tooltip: Qt hides an empty one.
      QToolTip::showText(help->globalPos(),
                         ScreenToolTip(ToQString(scheme::ShortPart(element.hint)),
                                       help->globalPos()),
                         this, ElementRect(element), kToolTipDisplayMs);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

void TreeDiagram::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  DrawBevel(painter);
  const QRect dirty = event->rect();
  for (const scheme::TreeElement& element : elements_) {
    if (ElementRect(element).intersects(dirty)) DrawElement(painter, element);
  }
}

void TreeDiagram::DrawBevel(QPainter& painter) const {
  const QRect inside = DrawBevelRing(painter, rect(), palette(), Bevel::Raised);
  DrawBevelRing(painter, inside, palette(), Bevel::Lowered);
}

void TreeDiagram::DrawElement(QPainter& painter, const scheme::TreeElement& element) {
  const scheme::Bounds figure = scheme::FigureBounds(element.kind, element.bounds);
  // A cosmetic pen is one device pixel wide; the outline covers the figure's
  // rectangle exclusive of its right and bottom edges.
  QPen outline(Qt::black, 0);
  painter.setPen(outline);
  painter.setBrush(PaintColor(element.color));
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect r(figure.left, figure.top, figure.width - 1, figure.height - 1);
  if (element.kind == scheme::Kind::Rectangle) {
    painter.drawRect(r);
  } else {
    painter.drawEllipse(r);
  }
}

void TreeDiagram::mousePressEvent(QMouseEvent* event) {
  // Only the elements react to a press; the bare panel ignores it.
  if (const auto index = ElementAt(event->position().toPoint())) {
    emit elementPressed(*index, event->globalPosition().toPoint());
    event->accept();
    return;
  }
  event->ignore();
}

}  // namespace widgets
