// Moving the selection with the keyboard: from one element to the nearest
// element in a direction, judged by the centres of their bounds.
#pragma once

#include <cstddef>
#include <optional>

#include "scheme/TreeElement.h"

namespace scheme {

enum class Direction { Left, Right, Up, Down };

// The element whose centre lies beyond the centre of `from` in that direction
// and closest to it, a sideways offset counting double (so the arrow keys
// follow the pillars and the bars rather than jump across the tree); on a tie
// the first in list order. None when nothing lies that way.
[[nodiscard]] std::optional<std::size_t> NearestInDirection(const ElementList& elements,
                                                            std::size_t from,
                                                            Direction direction);

}  // namespace scheme
