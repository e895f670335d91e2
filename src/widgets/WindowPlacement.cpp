#include "widgets/WindowPlacement.h"

#include <algorithm>

namespace widgets {
namespace {

struct Span {
  int start = 0;
  int length = 0;
};

Span Fit(Span span, Span area) {
  const int length = std::min(span.length, area.length);
  // The far edge first, then the near one, which wins.
  const int start = std::max(std::min(span.start, area.start + area.length - length), area.start);
  return {start, length};
}

}  // namespace

QRect FitOnScreen(const QRect& frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  const Span x = Fit({frame.left(), frame.width()}, {available.left(), available.width()});
  const Span y = Fit({frame.top(), frame.height()}, {available.top(), available.height()});
  return {x.start, y.start, x.length, y.length};
}

}  // namespace widgets
