// The colour forms a web designer copies, read from pasted text: "#RRGGBB",
// "RRGGBB", "#RGB", "rgb(r, g, b)" with components 0-255 or percentages, and
// a style-sheet declaration holding one of them ("background-color: #f7a8c8;").
// Letters in any case, blanks around any part. Anything else is no colour.
#pragma once

#include <optional>
#include <string_view>

#include "scheme/ColorValue.h"

namespace scheme {

[[nodiscard]] std::optional<ColorValue> ParsePastedColor(std::string_view text);

}  // namespace scheme
