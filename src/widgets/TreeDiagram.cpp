#include "widgets/TreeDiagram.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "scheme/Navigation.h"
#include "widgets/Accessibility.h"
#include "widgets/AtSpiSelection.h"
#include "widgets/DiagramPainter.h"
#include "widgets/Panel.h"
#include "widgets/PointerPixel.h"
#include "widgets/Text.h"
#include "widgets/ToolTipStyle.h"

namespace widgets {

TreeDiagram::TreeDiagram(const scheme::ElementList& elements, QWidget* parent)
    : QWidget(parent), elements_(elements) {
  setBackgroundRole(QPalette::Dark);
  setAutoFillBackground(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  ExportListSelection(this);
  TrackExactPointer();
}

std::optional<std::size_t> TreeDiagram::ElementAt(QPoint local) const {
  return scheme::HitTest(elements_, local.x(), local.y());
}

QRect TreeDiagram::ElementRect(const scheme::TreeElement& element) {
  const scheme::Bounds& b = element.bounds;
  return {b.left, b.top, b.width, b.height};
}

void TreeDiagram::RepaintElement(std::size_t index) {
  update(ElementRect(elements_.at(index)));
  if (index == current_) update(FocusMarkRect(elements_[index]));
  NotifyElementColor(this, index);
}

void TreeDiagram::RequestElement(std::size_t index) {
  if (index < elements_.size()) emit elementStepped(index);
}

QRect TreeDiagram::FocusMarkRect(const scheme::TreeElement& element) {
  const scheme::Bounds f = scheme::FigureBounds(element.kind, element.bounds);
  return {f.left - 2, f.top - 2, f.width + 4, f.height + 4};
}

void TreeDiagram::SetCurrent(std::size_t index) {
  if (index == current_ || index >= elements_.size()) return;
  update(FocusMarkRect(elements_[current_]));
  current_ = index;
  update(FocusMarkRect(elements_[current_]));
  if (QAccessible::isActive()) {
    QAccessibleEvent selected(this, QAccessible::Selection);
    selected.setChild(static_cast<int>(index));
    QAccessible::updateAccessibility(&selected);
    if (hasFocus()) NotifyAccessibleFocus();
  }
}

void TreeDiagram::NotifyAccessibleFocus() const {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent focus(const_cast<TreeDiagram*>(this), QAccessible::Focus);
  focus.setChild(static_cast<int>(current_));
  QAccessible::updateAccessibility(&focus);
}

std::optional<std::string> TreeDiagram::HintAt(QPoint local) const {
  const auto index = ElementAt(local);
  if (!index) return std::nullopt;
  return elements_[*index].hint;
}

bool TreeDiagram::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const auto index = ElementAt(PointerPixel(this, help->pos()))) {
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
  PaintDiagram(painter, elements_, event->rect());
  if (hasFocus()) DrawFocusMark(painter);
}

void TreeDiagram::DrawBevel(QPainter& painter) const {
  const QRect inside = DrawBevelRing(painter, rect(), palette(), Bevel::Raised);
  DrawBevelRing(painter, inside, palette(), Bevel::Lowered);
}

void TreeDiagram::DrawFocusMark(QPainter& painter) const {
  // A dashed black ring on a white one: visible on any figure colour and on
  // the panel. Its inner edge is two pixels outside the figure's own.
  const QRect mark = FocusMarkRect(elements_[current_]).adjusted(0, 0, -1, -1);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 0));
  painter.drawRect(mark);
  painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
  painter.drawRect(mark);
}

void TreeDiagram::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    emit copyRequested();
    return;
  }
  if (event == QKeySequence::Paste) {
    emit pasteRequested();
    return;
  }
  std::optional<std::size_t> next;
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Left: next = scheme::NearestInDirection(elements_, current_, scheme::Direction::Left); break;
      case Qt::Key_Right: next = scheme::NearestInDirection(elements_, current_, scheme::Direction::Right); break;
      case Qt::Key_Up: next = scheme::NearestInDirection(elements_, current_, scheme::Direction::Up); break;
      case Qt::Key_Down: next = scheme::NearestInDirection(elements_, current_, scheme::Direction::Down); break;
      // The top and the foot of the tree, not the ends of the list order.
      case Qt::Key_Home: next = scheme::kKether; break;
      case Qt::Key_End: next = scheme::kMalkuth; break;
      default:
        QWidget::keyPressEvent(event);
        return;
    }
  } else {
    QWidget::keyPressEvent(event);
    return;
  }
  // At the edge of the tree the key is used up all the same.
  if (next) emit elementStepped(*next);
}

void TreeDiagram::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update(FocusMarkRect(elements_[current_]));
  NotifyAccessibleFocus();
}

void TreeDiagram::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update(FocusMarkRect(elements_[current_]));
}

void TreeDiagram::mousePressEvent(QMouseEvent* event) {
  // Only the elements react to a press; the bare panel ignores it.
  const QPoint at = PointerPixel(this, event->position());
  if (const auto index = ElementAt(at)) {
    emit elementPressed(*index, mapToGlobal(at));
    event->accept();
    return;
  }
  event->ignore();
}

}  // namespace widgets
