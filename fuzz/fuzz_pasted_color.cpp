// ParsePastedColor over arbitrary text.
//
// A colour read is a 24-bit one; blanks around the text and the case of its
// letters change nothing; a colour read from a bare value is read the same
// from a style-sheet declaration holding it; and the hex code the program
// copies reads back as the colour it was made from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "scheme/ColorValue.h"
#include "scheme/PastedColor.h"

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto color = scheme::ParsePastedColor(text);

  FUZZ_CHECK(scheme::ParsePastedColor(" \t" + std::string(text) + "\r\n") == color);
  FUZZ_CHECK(scheme::ParsePastedColor(Upper(text)) == color);
  if (!color) return 0;

  FUZZ_CHECK(*color >= 0 && *color <= 0xFFFFFF);
  FUZZ_CHECK(scheme::ParsePastedColor(scheme::HexForm(*color)) == color);
  if (text.find(':') == std::string_view::npos) {
    FUZZ_CHECK(scheme::ParsePastedColor("background-color: " + std::string(text) + ";") == color);
  }
  return 0;
}
