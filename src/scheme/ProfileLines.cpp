#include "scheme/ProfileLines.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

namespace scheme::profile {

using namespace detail;

std::uint64_t detail::HashStart() {
  static const std::uint64_t start = [] {
    std::random_device device;
    return std::uint64_t{device()} << 32 | device();
  }();
  return start;
}

// Eight folded bytes a step, each step mixed in by multiplication; the last
// mix spreads every byte over the high bits, which an index keeps.
std::uint64_t HashFolded(std::string_view s) {
  const std::uint64_t start = HashStart();
  if (s.size() < 8) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < s.size(); ++k) word |= std::uint64_t{static_cast<unsigned char>(s[k])} << (8 * k);
    return HashShortFolded(start, FoldWord(word), s.size());
  }
  std::uint64_t h = start ^ (s.size() * 0x9E3779B97F4A7C15ull);
  std::size_t at = 0;
  for (; at + 8 <= s.size(); at += 8) h = (h ^ FoldWord(LoadWord(s.data() + at))) * 0xFF51AFD7ED558CCDull;
  if (at < s.size()) {
    // The last eight bytes, overlapping the word before; the size is in the start.
    h = (h ^ FoldWord(LoadWord(s.data() + s.size() - 8))) * 0xFF51AFD7ED558CCDull;
  }
  return Mix(h);
}

std::string DefaultText(std::string_view d) {
  d = CutAtNul(d);
  while (d.size() > 1 && d.back() == ' ') d.remove_suffix(1);
  return std::string(Clip(Unquote(d)));
}

namespace {

// The first CR or LF from pos, or the end of the text. LF is searched for in
// growing windows, so that lines ending in a lone CR do not each search the
// rest of the file for an LF; CR only up to the LF found.
std::size_t FindBreak(std::string_view text, std::size_t pos) {
  for (std::size_t window = 128; pos < text.size(); window *= 2) {
    const std::size_t size = std::min(window, text.size() - pos);
    const char* const at = text.data() + pos;
    const void* const lf = std::memchr(at, '\n', size);
    const std::size_t lfAt = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - at) : size;
    if (const void* const cr = std::memchr(at, '\r', lfAt); cr != nullptr) {
      return pos + static_cast<std::size_t>(static_cast<const char*>(cr) - at);
    }
    if (lf != nullptr) return pos + lfAt;
    pos += size;
  }
  return text.size();
}

// The line from begin to its break (or the end of the text) at end.
Line LineEndingAt(std::string_view text, std::size_t begin, std::size_t end) {
  Line line{begin, end, end};
  if (line.next < text.size()) {
    line.next += text[line.next] == '\r' && line.next + 1 < text.size() && text[line.next + 1] == '\n' ? 2 : 1;
  }
  return line;
}


// What the rules make of a line whose first NUL (or its end) is at cut and
// whose first "=" before it is at eq (npos: none). Text offsets.
ParsedLine ParseMarked(std::string_view text, const Line& line, std::size_t cut, std::size_t eq) {
  // A NUL ends the line as far as the rules are concerned.
  const std::string_view s = text.substr(line.begin, cut - line.begin);
  std::size_t first = 0;
  while (first < s.size() && IsBlank(s[first])) ++first;
  if (first == s.size()) return {LineKind::Blank, {}, {}, 0};
  if (s[first] == '[') {
    const auto close = s.rfind(']');
    if (close != std::string_view::npos) {
      return {LineKind::Header, Trim(s.substr(first + 1, close - first - 1)), {}, 0};
    }
  }
  if (eq == std::string_view::npos) {
    const std::string_view name = Trim(s.substr(first));
    return {LineKind::NameOnly, name, {}, line.begin + first + name.size()};
  }
  eq -= line.begin;
  std::size_t nameEnd = eq;
  while (nameEnd > first && IsBlank(s[nameEnd - 1])) --nameEnd;
  return {LineKind::Key, s.substr(first, nameEnd - first), Trim(s.substr(eq + 1)),
          line.begin + nameEnd};
}

}  // namespace

Line LineAt(std::string_view text, std::size_t begin) { return LineEndingAt(text, begin, FindBreak(text, begin)); }

std::size_t FollowingLine(std::string_view text, const Line& line) {
  std::size_t pos = line.next;
  while (pos < text.size() && IsBreak(text[pos])) ++pos;
  return pos;
}

ParsedLine Parse(std::string_view text, const Line& line) {
  const std::string_view s = CutAtNul(text.substr(line.begin, line.end - line.begin));
  const auto eq = s.find('=');
  return ParseMarked(text, line, line.begin + s.size(),
                     eq == std::string_view::npos ? eq : line.begin + eq);
}

ScannedLine ScanLine(std::string_view text, std::size_t begin) {
  // The first "=", then the first NUL, which ends what the rules see, then
  // the break; each search goes on from where the one before stopped.
  std::size_t eq = std::string_view::npos;
  std::size_t cut = std::string_view::npos;
  std::size_t end = NextMark<true>(text, begin);
  if (end < text.size() && text[end] == '=') {
    eq = end;
    end = NextMark<false>(text, end + 1);
  }
  if (end < text.size() && text[end] == '\0') {
    cut = end;
    end = FindBreak(text, end + 1);
  }
  const Line line = LineEndingAt(text, begin, end);
  return {line, ParseMarked(text, line, cut == std::string_view::npos ? end : cut, eq)};
}

}  // namespace scheme::profile
