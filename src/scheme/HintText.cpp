#include "scheme/HintText.h"

#include <cstring>

namespace scheme {
namespace {

constexpr char kCR = '\r';
constexpr char kBar = '|';
constexpr char kCaret = '^';

// A hint seldom holds the byte at all, so each is found by memchr.
void ReplaceInPlace(std::string& text, char from, char to) {
  char* const end = text.data() + text.size();
  for (char* at = text.data(); at != end; ++at) {
    at = static_cast<char*>(std::memchr(at, from, static_cast<std::size_t>(end - at)));
    if (at == nullptr) return;
    *at = to;
  }
}

// Copies the text between the bytes found by find, so that long runs without
// one cost a single append.
std::string ReplaceByte(std::string_view text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0;;) {
    const auto at = text.find(from, pos);
    out.append(text.substr(pos, at - pos));
    if (at == std::string_view::npos) return out;
    out += to;
    pos = at + 1;
  }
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

std::string EncodeHint(std::string_view text) {
  std::string out(text);
  ReplaceInPlace(out, kCR, kCaret);
  return out;
}

std::string DecodeHint(std::string_view text) {
  std::string out;
  DecodeHint(text, out);
  return out;
}

void DecodeHint(std::string_view text, std::string& out) {
  out.assign(text);
  ReplaceInPlace(out, kCaret, kCR);
}

std::string FileForm(std::string_view hint) {
  std::string out;
  FileForm(hint, out);
  return out;
}

void FileForm(std::string_view hint, std::string& out) {
  const auto bar = hint.find(kBar);
  if (bar == std::string_view::npos) {
    out.assign(hint);
    out += kBar;
    out += hint;
  } else {
    out.assign(hint);  // the short part, "|" and the long part as they stand
  }
  ReplaceInPlace(out, kCR, kCaret);
}

}  // namespace scheme
