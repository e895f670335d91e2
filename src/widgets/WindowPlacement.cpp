#include "widgets/WindowPlacement.h"

#include <algorithm>

namespace widgets {
namespace {

int Fit(int start, int length, int areaStart, int areaLength) {
  // The far edge first, then the near one: a window too large for the area
  // keeps its title bar and left edge on it.
  const int limited = std::min(start, areaStart + areaLength - length);
  return std::max(limited, areaStart);
}

}  // namespace

QPoint FitOnScreen(const QRect& frame, const QRect& available) {
  if (available.isEmpty()) return frame.topLeft();
  return {Fit(frame.left(), frame.width(), available.left(), available.width()),
          Fit(frame.top(), frame.height(), available.top(), available.height())};
}

}  // namespace widgets
