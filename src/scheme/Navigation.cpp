#include "scheme/Navigation.h"

#include <cstdlib>
#include <limits>

namespace scheme {
namespace {

struct Point {
  int x;
  int y;
};

// Twice the centre, so that odd widths stay whole numbers.
Point Centre2(const Bounds& b) { return {2 * b.left + b.width, 2 * b.top + b.height}; }

// How far the bounds reach in the direction.
int Reach(const Bounds& b, Direction direction) {
  switch (direction) {
    case Direction::Left: return -b.left;
    case Direction::Right: return b.left + b.width;
    case Direction::Up: return -b.top;
    case Direction::Down: return b.top + b.height;
  }
  return 0;
}

}  // namespace

std::optional<std::size_t> NearestInDirection(const ElementList& elements, std::size_t from,
                                              Direction direction) {
  const Bounds& here = elements.at(from).bounds;
  const Point origin = Centre2(here);
  std::optional<std::size_t> best;
  long bestScore = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i == from) continue;
    const Point c = Centre2(elements[i].bounds);
    const long dx = c.x - origin.x;
    const long dy = c.y - origin.y;
    long ahead = 0;
    long aside = 0;
    switch (direction) {
      case Direction::Left: ahead = -dx; aside = dy; break;
      case Direction::Right: ahead = dx; aside = dy; break;
      case Direction::Up: ahead = -dy; aside = dx; break;
      case Direction::Down: ahead = dy; aside = dx; break;
    }
    long score = 0;
    if (ahead == 0 && aside == 0) {
      // Two bars crossing at their centres (Path25 and Path27): the one that
      // reaches further that way is straight ahead.
      if (Reach(elements[i].bounds, direction) <= Reach(here, direction)) continue;
    } else if (ahead <= 0) {
      continue;
    } else {
      score = ahead + 2 * std::labs(aside);
    }
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

}  // namespace scheme
