#include "widgets/TreeDiagram.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "widgets/Panel.h"
#include "widgets/Text.h"

namespace widgets {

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
      QToolTip::showText(help->globalPos(),
                         PlainToolTip(ToQString(scheme::ShortPart(element.hint))), this,
                         ElementRect(element), kToolTipDisplayMs);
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
  PaintDiagram(painter, elements_, event->rect());
}

void TreeDiagram::DrawBevel(QPainter& painter) const {
  const QRect inside = DrawBevelRing(painter, rect(), palette(), Bevel::Raised);
  DrawBevelRing(painter, inside, palette(), Bevel::Lowered);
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
