#include "scheme/ColorValue.h"

#include <charconv>
#include <optional>

#include "scheme/Errors.h"

namespace scheme {
namespace {

std::int32_t Wrap(std::uint32_t u) { return static_cast<std::int32_t>(u); }

std::uint32_t Distance255(std::int32_t c) {
  // |c - 255| in 64 bits: c may be as low as -2^31.
  const std::int64_t d = static_cast<std::int64_t>(c) - 255;
  return static_cast<std::uint32_t>(d < 0 ? -d : d);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> TryParse(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return std::nullopt;

  if (text[i] == '$') {
    ++i;
    if (i == text.size()) return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return std::nullopt;
      if (significant > 0 || d != 0) ++significant;
      if (significant > 8) return std::nullopt;
      value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return Wrap(value);
  }

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // 64 bits, so that a ten-digit text cannot wrap past the limit check.
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    magnitude = magnitude * 10 + digit;
    if (magnitude > 2147483647u) return std::nullopt;
  }
  const auto value = static_cast<std::int32_t>(magnitude);
  return negative ? -value : value;
}

}  // namespace

Bgr Components(ColorValue v) {
  // Truncating division, as C++ defines it.
  const std::int32_t blue = v / 65536;
  const std::int32_t rest = v - blue * 65536;
  const std::int32_t green = rest / 256;
  const std::int32_t red = rest - green * 256;
  return {blue, green, red};
}

ColorValue Compose(std::int32_t blue, std::int32_t green, std::int32_t red) {
  const std::uint32_t sum = static_cast<std::uint32_t>(blue) * 65536u +
                            static_cast<std::uint32_t>(green) * 256u +
                            static_cast<std::uint32_t>(red);
  return Wrap(sum);
}

ColorValue Inverse(ColorValue v) { return Inverse(Components(v)); }

ColorValue Inverse(const Bgr& c) {
  return Wrap(Distance255(c.blue) * 65536u + Distance255(c.green) * 256u + Distance255(c.red));
}

std::string ComponentText(std::int32_t n) { return std::to_string(n); }

std::string HexPair(std::int32_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::uint32_t u = static_cast<std::uint32_t>(n);
  const std::size_t min_digits = n < 0 ? 8 : 2;
  std::string out;
  while (u != 0 || out.size() < min_digits) {
    out.insert(out.begin(), kDigits[u & 0xF]);
    u >>= 4;
  }
  return out;
}

std::string HexForm(ColorValue v) {
  const Bgr c = Components(v);
  std::string hex = "#";  // appended, not "#" + ..., which GCC 12 warns about in vain
  hex += HexPair(c.red);
  hex += HexPair(c.green);
  hex += HexPair(c.blue);
  return hex;
}

std::optional<ColorValue> ParseHexForm(std::string_view text) noexcept {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  if (text.size() != 7 || text.front() != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  for (const char c : text.substr(1)) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
  }
  // Written red first; the value holds red in its low byte.
  return Compose(static_cast<std::int32_t>(rgb & 0xFF), static_cast<std::int32_t>((rgb >> 8) & 0xFF),
                 static_cast<std::int32_t>(rgb >> 16));
}

std::string DecimalForm(ColorValue v) { return std::to_string(v); }

std::string_view DecimalForm(ColorValue v, DecimalRoom& room) {
  const auto end = std::to_chars(room.data(), room.data() + room.size(), v).ptr;
  return {room.data(), static_cast<std::size_t>(end - room.data())};
}

std::int32_t ParseInt(std::string_view text) {
  if (const auto value = TryParse(text)) return *value;
  throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

std::int32_t ParseIntOr(std::string_view text, std::int32_t fallback) noexcept {
  return TryParse(text).value_or(fallback);
}

std::int32_t ParseIntTrimmedOrZero(std::string_view text) noexcept {
  const auto isSpaceOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isSpaceOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpaceOrControl(text.back())) text.remove_suffix(1);
  return ParseIntOr(text, 0);
}

std::int32_t ParseIntWithoutBlanks(std::string_view text) {
  std::string digits(text);
  std::erase(digits, ' ');
  return ParseInt(digits);
}

Rgb PaintedRgb(ColorValue v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>((u >> 8) & 0xFF),
          static_cast<std::uint8_t>((u >> 16) & 0xFF)};
}

}  // namespace scheme
