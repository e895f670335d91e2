// Painting the tree diagram: the figures of the element list in list order,
// onto any painter. The window's diagram and the image export both draw
// through here, so that an exported image is what the window shows.
#pragma once

#include <QImage>
#include <QRect>

#include "scheme/TreeElement.h"

class QPainter;

namespace widgets {

// Paints every element whose bounds reach into dirty (diagram coordinates),
// in list order, each with its one-device-pixel black outline.
void PaintDiagram(QPainter& painter, const scheme::ElementList& elements, const QRect& dirty);

// The drawing as an image, scale device pixels per diagram pixel: transparent
// around the figures, or on the workspace grey when background is set.
[[nodiscard]] QImage DiagramImage(const scheme::ElementList& elements, int scale, bool background);

}  // namespace widgets
