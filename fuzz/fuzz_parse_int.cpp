// ParseInt and ParseIntOr over arbitrary text.
//
// Both must follow one set of rules: ParseInt throws the conversion error
// exactly when ParseIntOr falls back to its default (checked with two
// different defaults), and they agree on the value otherwise. A small
// reference reader, written from the rules rather than from the model's
// code, says which texts are numbers and what they are worth. Every value
// read must survive the forms the program writes: its decimal form (except
// the one value, -2147483648, whose decimal text the rules reject) and its
// "$" hexadecimal form.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "scheme/ColorValue.h"
#include "scheme/Errors.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

bool AllOf(std::string_view s, bool (*pred)(char)) {
  for (const char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view DropLeadingZeros(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

std::optional<std::int32_t> Reference(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view s = text.substr(start);

  if (s.front() == '$') {
    const std::string_view digits = s.substr(1);
    if (digits.empty() || !AllOf(digits, IsHex)) return std::nullopt;
    const std::string_view significant = DropLeadingZeros(digits);
    if (significant.size() > 8) return std::nullopt;
    std::uint32_t u = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), u, 16);
    return static_cast<std::int32_t>(u);
  }

  const bool negative = s.front() == '-';
  if (s.front() == '-' || s.front() == '+') s.remove_prefix(1);
  if (s.empty() || !AllOf(s, IsDecimal)) return std::nullopt;
  const std::string_view significant = DropLeadingZeros(s);
  if (significant.size() > 10) return std::nullopt;
  std::int64_t magnitude = 0;
  std::from_chars(significant.data(), significant.data() + significant.size(), magnitude);
  if (magnitude > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// ParseInt, with its failure as an empty result; any other exception escapes.
std::optional<std::int32_t> Parse(std::string_view text, std::string* message) {
  try {
    return scheme::ParseInt(text);
  } catch (const scheme::ConversionError& e) {
    if (message != nullptr) *message = e.what();
    return std::nullopt;
  }
}

void CheckWrittenForms(std::int32_t v) {
  const std::string hex = "$" + scheme::HexPair(v);
  const auto fromHex = Parse(hex, nullptr);
  FUZZ_CHECK(fromHex.has_value() && *fromHex == v);

  const std::string decimal = scheme::DecimalForm(v);
  const auto fromDecimal = Parse(decimal, nullptr);
  if (v == kMin) {
    FUZZ_CHECK(!fromDecimal.has_value());
  } else {
    FUZZ_CHECK(fromDecimal.has_value() && *fromDecimal == v);
    const auto indented = Parse("  " + decimal, nullptr);
    FUZZ_CHECK(indented.has_value() && *indented == v);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string message;
  const std::optional<std::int32_t> parsed = Parse(text, &message);
  constexpr std::int32_t kFallbackA = kMin;
  constexpr std::int32_t kFallbackB = 7;
  const std::int32_t a = scheme::ParseIntOr(text, kFallbackA);
  const std::int32_t b = scheme::ParseIntOr(text, kFallbackB);

  if (parsed) {
    FUZZ_CHECK(a == *parsed && b == *parsed);
    CheckWrittenForms(*parsed);
  } else {
    FUZZ_CHECK(a == kFallbackA && b == kFallbackB);
    // The message is a C string: it ends at the text's first NUL.
    std::string expected = "'" + std::string(text) + "' is not a valid integer value";
    expected.resize(std::strlen(expected.c_str()));
    FUZZ_CHECK_TEXT(message, expected);
  }

  const std::optional<std::int32_t> reference = Reference(text);
  FUZZ_CHECK(parsed.has_value() == reference.has_value());
  if (parsed) FUZZ_CHECK(*parsed == *reference);

  // Any 32-bit value, not only the small ones that texts tend to parse to.
  if (size >= sizeof(std::int32_t)) {
    std::int32_t v = 0;
    std::memcpy(&v, data, sizeof v);
    CheckWrittenForms(v);
  }
  return 0;
}
