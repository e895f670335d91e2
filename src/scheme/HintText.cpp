#include "scheme/HintText.h"

namespace scheme {
namespace {

constexpr char kCR = '\r';
constexpr char kBar = '|';
constexpr char kCaret = '^';

std::string ReplaceByte(std::string_view text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == from) {
      out += to;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string_view ShortPart(std::string_view hint) {
  const auto bar = hint.find(kBar);
  return bar == std::string_view::npos ? hint : hint.substr(0, bar);
}

std::string_view LongPart(std::string_view hint) {
  const auto bar = hint.find(kBar);
  return bar == std::string_view::npos ? hint : hint.substr(bar + 1);
}

std::string HintToDisplay(std::string_view text) { return ReplaceByte(text, kCR, "\r\n"); }

std::string DisplayForm(std::string_view hint) {
  std::string out = HintToDisplay(ShortPart(hint));
  out += "\r\n";
  out += LongPart(hint);
  return out;
}

std::string EncodeHint(std::string_view text) { return ReplaceByte(text, kCR, "^"); }

std::string DecodeHint(std::string_view text) {
  return ReplaceByte(text, kCaret, std::string_view(&kCR, 1));
}

std::string FileForm(std::string_view hint) {
  std::string joined(ShortPart(hint));
  joined += kBar;
  joined += LongPart(hint);
  return EncodeHint(joined);
}

}  // namespace scheme
