// The Tree of Life as 32 fixed elements: ten Sephiroth (circles) and 22 paths
// (bars and small ellipses). The one list order is at once the drawing order,
// the hit-test order (later wins) and the order of a scheme file. Only an
// element's colour and hint change at run time.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "scheme/ColorValue.h"
#include "scheme/HintText.h"

namespace scheme {

enum class Kind { Circle, Ellipse, Rectangle };

// Pixels at 96 dpi, relative to the diagram panel. Right and bottom edges lie outside.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  [[nodiscard]] constexpr bool Contains(int x, int y) const {
    return left <= x && x < left + width && top <= y && y < top + height;
  }
  [[nodiscard]] constexpr bool Intersects(const Bounds& o) const {
    return left < o.left + o.width && o.left < left + width && top < o.top + o.height &&
           o.top < top + height;
  }
  friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

struct TreeElement {
  std::string name;
  Kind kind = Kind::Rectangle;
  Bounds bounds;
  ColorValue color = kWhite;
  HintText hint;
  friend bool operator==(const TreeElement&, const TreeElement&) = default;
};

inline constexpr std::size_t kElementCount = 32;
using ElementList = std::array<TreeElement, kElementCount>;

// The built-in scheme: every element white, with its built-in hint.
[[nodiscard]] ElementList DefaultElements();

// Position of Kether, the element selected at start-up and after a load.
inline constexpr std::size_t kKether = 10;
// Position of Malkuth, the foot of the tree.
inline constexpr std::size_t kMalkuth = 18;

// The last element in list order whose bounds contain (x, y), or none.
[[nodiscard]] std::optional<std::size_t> HitTest(const ElementList& elements, int x, int y);

// The rectangle the figure is inscribed in: the bounds for a rectangle or an
// ellipse; for a circle the square of side min(W, H) centred in the bounds.
[[nodiscard]] Bounds FigureBounds(Kind kind, const Bounds& bounds);

// The element of that exact name, or none.
[[nodiscard]] std::optional<std::size_t> FindElement(const ElementList& elements,
                                                     std::string_view name);

}  // namespace scheme
