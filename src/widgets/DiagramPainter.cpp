#include "widgets/DiagramPainter.h"

#include <QPainter>

#include "scheme/Export.h"
#include "widgets/Text.h"

namespace widgets {
namespace {

QRect FigureRect(const scheme::TreeElement& element) {
  const scheme::Bounds& b = element.bounds;
  return {b.left, b.top, b.width, b.height};
}

void PaintElement(QPainter& painter, const scheme::TreeElement& element) {
  const scheme::Bounds figure = scheme::FigureBounds(element.kind, element.bounds);
  painter.setBrush(PaintColor(element.color));
  // The outline covers the figure's rectangle exclusive of its right and bottom edges.
  const QRect r(figure.left, figure.top, figure.width - 1, figure.height - 1);
  if (element.kind == scheme::Kind::Rectangle) {
    painter.drawRect(r);
  } else {
    painter.drawEllipse(r);
  }
}

}  // namespace

void PaintDiagram(QPainter& painter, const scheme::ElementList& elements, const QRect& dirty) {
  // A cosmetic pen is one device pixel wide at any scale.
  painter.setPen(QPen(Qt::black, 0));
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const scheme::TreeElement& element : elements) {
    if (FigureRect(element).intersects(dirty)) PaintElement(painter, element);
  }
}

QImage DiagramImage(const scheme::ElementList& elements, int scale, bool background) {
  const QRect drawing(0, 0, scheme::kDrawingWidth, scheme::kDrawingHeight);
  QImage image(drawing.size() * scale, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  const scheme::Rgb ws = scheme::kWorkspaceRgb;
  image.fill(background ? QColor(ws.red, ws.green, ws.blue) : QColor(Qt::transparent));
  QPainter painter(&image);
  painter.scale(scale, scale);
  PaintDiagram(painter, elements, drawing);
  return image;
}

}  // namespace widgets
