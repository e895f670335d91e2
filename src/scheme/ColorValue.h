// Colour values: a signed 32-bit integer with red in the low byte, green in
// the next and blue in the third. The user edits the components in the order
// Blue, Green, Red. Every operation here is defined for all 32-bit values,
// including negative ones and values above 0xFFFFFF that a scheme file may hold.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scheme {

using ColorValue = std::int32_t;

inline constexpr ColorValue kWhite = 16777215;
inline constexpr ColorValue kBlack = 0;

struct Bgr {
  std::int32_t blue = 0;
  std::int32_t green = 0;
  std::int32_t red = 0;
  friend bool operator==(const Bgr&, const Bgr&) = default;
};

// Splits V by truncating division: blue = V / 65536, green and red from the rest.
// A negative V gives components that are zero or negative.
[[nodiscard]] Bgr Components(ColorValue v);

// blue * 65536 + green * 256 + red, wrapping in 32-bit two's complement; no clamping.
[[nodiscard]] ColorValue Compose(std::int32_t blue, std::int32_t green, std::int32_t red);

// Compose(|B-255|, |G-255|, |R-255|) of the components: the RGB complement for 0..255.
[[nodiscard]] ColorValue Inverse(ColorValue v);
// The same of components given one by one (those a colour panel shows), in any range.
[[nodiscard]] ColorValue Inverse(const Bgr& components);

// Decimal with a minus sign for negatives: the text of a colour-panel box.
[[nodiscard]] std::string ComponentText(std::int32_t n);

// Uppercase hex, at least two digits; a negative number as eight digits.
[[nodiscard]] std::string HexPair(std::int32_t n);

// "#" + HexPair(red) + HexPair(green) + HexPair(blue): the HTML form.
[[nodiscard]] std::string HexForm(ColorValue v);

// HexForm read back, as a hex box or a diagram copy puts it on the clipboard:
// "#" and exactly six hex digits (either case), blanks around it allowed; none
// for anything else.
[[nodiscard]] std::optional<ColorValue> ParseHexForm(std::string_view text) noexcept;

// The plain signed decimal written to a scheme file.
[[nodiscard]] std::string DecimalForm(ColorValue v);
// The same in the caller's room, for a save that forms 32 of them.
using DecimalRoom = std::array<char, 11>;  // "-2147483648"
[[nodiscard]] std::string_view DecimalForm(ColorValue v, DecimalRoom& room);

// Reads "  -12", "+7", "$ff", "007"; throws ConversionError
// "'<text>' is not a valid integer value" for anything else.
[[nodiscard]] std::int32_t ParseInt(std::string_view text);

// ParseInt's rules, returning fallback instead of throwing.
[[nodiscard]] std::int32_t ParseIntOr(std::string_view text, std::int32_t fallback) noexcept;

// The two reads of a colour-panel box ("2 5", " 55", "   ": blanks kept).
// Lenient, for the colour: characters of code 32 and below trimmed at both
// ends, then ParseIntOr(text, 0), so an empty box or a blank between digits
// counts as 0.
[[nodiscard]] std::int32_t ParseIntTrimmedOrZero(std::string_view text) noexcept;
// Strict, for the preview: every blank (code 32) removed, then ParseInt; the
// error names the text without its blanks.
[[nodiscard]] std::int32_t ParseIntWithoutBlanks(std::string_view text);

// The colour as painted: its low three bytes (red, green, blue); bits 24-31 are ignored.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
[[nodiscard]] Rgb PaintedRgb(ColorValue v);

}  // namespace scheme
