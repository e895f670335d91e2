#include "scheme/PastedColor.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace scheme {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(s[i]) != prefix[i]) return false;
  }
  return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && StartsWithNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// "#RGB" is "#RRGGBB" with each digit doubled.
std::optional<ColorValue> FromShortHex(std::string_view digits) {
  if (digits.size() != 3) return std::nullopt;
  const std::string doubled{'#', digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  return ParseHexForm(doubled);
}

struct Component {
  int value = 0;
  bool percent = false;
};

// "0".."255", or a percentage "0%".."100%" (fractions allowed), scaled to 0..255.
std::optional<Component> ParseComponent(std::string_view text) {
  text = Trimmed(text);
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  // from_chars alone would take a sign, an exponent or "inf".
  if (text.empty() || text.find_first_not_of(percent ? "0123456789." : "0123456789") !=
                          std::string_view::npos) {
    return std::nullopt;
  }
  if (!percent) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n > 255) return std::nullopt;
    return Component{n, false};
  }
  double p = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), p);
  if (error != std::errc() || end != text.data() + text.size() || p > 100) return std::nullopt;
  return Component{static_cast<int>(std::lround(p * 255 / 100)), true};
}

// "rgb(" three components of one kind, separated by commas ")".
std::optional<ColorValue> FromRgbFunction(std::string_view text) {
  if (!StartsWithNoCase(text, "rgb")) return std::nullopt;
  text = Trimmed(text.substr(3));
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
  std::string_view inside = text.substr(1, text.size() - 2);
  std::array<Component, 3> c{};
  for (std::size_t i = 0; i < c.size(); ++i) {
    const auto comma = inside.find(',');
    if ((comma == std::string_view::npos) != (i == c.size() - 1)) return std::nullopt;
    const auto part = ParseComponent(inside.substr(0, comma));
    if (!part || (i > 0 && part->percent != c[0].percent)) return std::nullopt;
    c[i] = *part;
    if (comma != std::string_view::npos) inside.remove_prefix(comma + 1);
  }
  return Compose(c[2].value, c[1].value, c[0].value);
}

std::optional<ColorValue> FromValue(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value.front() == '#') return value.size() == 4 ? FromShortHex(value.substr(1)) : ParseHexForm(value);
  if (value.size() == 6) return ParseHexForm("#" + std::string(value));
  return FromRgbFunction(value);
}

// A property name of a style sheet, custom properties ("--brand") included.
bool IsPropertyName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const char l = Lower(c);
    if (!((l >= 'a' && l <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  }
  return true;
}

}  // namespace

std::optional<ColorValue> ParsePastedColor(std::string_view text) {
  text = Trimmed(text);
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return FromValue(text);
  if (!IsPropertyName(Trimmed(text.substr(0, colon)))) return std::nullopt;
  std::string_view value = Trimmed(text.substr(colon + 1));
  if (!value.empty() && value.back() == ';') value = Trimmed(value.substr(0, value.size() - 1));
  if (EndsWithNoCase(value, "!important")) {
    value = Trimmed(value.substr(0, value.size() - std::string_view("!important").size()));
  }
  return FromValue(value);
}

}  // namespace scheme
