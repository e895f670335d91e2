// The hint transforms over arbitrary bytes.
//
// EncodeHint and DecodeHint swap carriage returns and "^" one byte at a time
// and leave every other byte alone, so DecodeHint(EncodeHint(t)) gives back
// any text without "^". The file form of any hint is one line (no carriage
// return) that reads back as the hint's two parts joined by "|". The display
// forms add a line feed after each carriage return of the short part only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "scheme/HintText.h"

namespace {

// The same length, and equal bytes wherever neither side has `a` or `b`.
bool SameOutside(std::string_view x, std::string_view y, char a, char b) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const bool special = x[i] == a || x[i] == b || y[i] == a || y[i] == b;
    if (!special && x[i] != y[i]) return false;
  }
  return true;
}

// Undoes HintToDisplay: each CR LF, read left to right, becomes CR.
std::string WithoutLfAfterCr(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool hasCaret = text.find('^') != std::string_view::npos;

  const std::string encoded = scheme::EncodeHint(text);
  FUZZ_CHECK(encoded.find('\r') == std::string::npos);
  FUZZ_CHECK(SameOutside(encoded, text, '\r', '^'));
  if (!hasCaret) FUZZ_CHECK_TEXT(scheme::DecodeHint(encoded), text);

  const std::string decoded = scheme::DecodeHint(text);
  FUZZ_CHECK(decoded.find('^') == std::string::npos);
  FUZZ_CHECK(SameOutside(decoded, text, '\r', '^'));

  const std::string_view shortPart = scheme::ShortPart(text);
  const std::string_view longPart = scheme::LongPart(text);
  FUZZ_CHECK(shortPart.find('|') == std::string_view::npos);
  if (text.find('|') == std::string_view::npos) {
    FUZZ_CHECK(shortPart == text && longPart == text);
  } else {
    FUZZ_CHECK_TEXT(std::string(shortPart) + "|" + std::string(longPart), text);
  }

  const std::string fileForm = scheme::FileForm(text);
  FUZZ_CHECK(fileForm.find('\r') == std::string::npos);
  if (!hasCaret) {
    FUZZ_CHECK_TEXT(scheme::DecodeHint(fileForm),
                    std::string(shortPart) + "|" + std::string(longPart));
  }

  // Every CR gains an LF, and nothing else changes.
  FUZZ_CHECK_TEXT(WithoutLfAfterCr(scheme::HintToDisplay(text)), text);

  // The display form breaks the short part's lines and keeps the long part as stored.
  const std::string display = scheme::DisplayForm(text);
  FUZZ_CHECK(display.size() >= longPart.size() + 2);
  FUZZ_CHECK_TEXT(std::string_view(display).substr(display.size() - longPart.size()), longPart);
  FUZZ_CHECK_TEXT(WithoutLfAfterCr(std::string_view(display).substr(0, display.size() - longPart.size())),
                  std::string(shortPart) + "\r");
  return 0;
}
