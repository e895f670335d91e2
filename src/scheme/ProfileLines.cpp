#include "scheme/ProfileLines.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace scheme::profile {

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view CutAtNul(std::string_view s) {
  const auto nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

// FNV-1a.
std::uint64_t HashFolded(std::string_view s) {
  static const std::uint64_t seed = [] {
    std::random_device device;
    return 14695981039346656037ull ^ (std::uint64_t{device()} << 32 | device());
  }();
  std::uint64_t h = seed;
  for (const char c : s) {
    h ^= static_cast<unsigned char>(FoldCase(c));
    h *= 1099511628211ull;
  }
  return h;
}

std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

std::string Clip(std::string_view s) { return std::string(s.substr(0, std::min(s.size(), kMaxText))); }

std::string DefaultText(std::string_view d) {
  d = CutAtNul(d);
  while (d.size() > 1 && d.back() == ' ') d.remove_suffix(1);
  return Clip(Unquote(d));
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

}  // namespace

Line LineAt(std::string_view text, std::size_t begin) {
  Line line{begin, FindBreak(text, begin), 0};
  line.next = line.end;
  if (line.next < text.size()) {
    line.next += text[line.next] == '\r' && line.next + 1 < text.size() && text[line.next + 1] == '\n' ? 2 : 1;
  }
  return line;
}

std::size_t FollowingLine(std::string_view text, const Line& line) {
  std::size_t pos = line.next;
  while (pos < text.size() && IsBreak(text[pos])) ++pos;
  return pos;
}

ParsedLine Parse(std::string_view text, const Line& line) {
  // A NUL ends the line as far as the rules are concerned.
  const std::string_view s = CutAtNul(text.substr(line.begin, line.end - line.begin));
  std::size_t first = 0;
  while (first < s.size() && IsBlank(s[first])) ++first;
  if (first == s.size()) return {LineKind::Blank, {}, {}, 0};
  if (s[first] == '[') {
    const auto close = s.rfind(']');
    if (close != std::string_view::npos) {
      return {LineKind::Header, Trim(s.substr(first + 1, close - first - 1)), {}, 0};
    }
  }
  const auto eq = s.find('=');
  if (eq == std::string_view::npos) {
    const std::string_view name = Trim(s.substr(first));
    return {LineKind::NameOnly, name, {}, line.begin + first + name.size()};
  }
  std::size_t nameEnd = eq;
  while (nameEnd > first && IsBlank(s[nameEnd - 1])) --nameEnd;
  return {LineKind::Key, s.substr(first, nameEnd - first), Trim(s.substr(eq + 1)),
          line.begin + nameEnd};
}

}  // namespace scheme::profile
