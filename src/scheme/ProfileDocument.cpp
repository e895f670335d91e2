#include "scheme/ProfileDocument.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

namespace scheme {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// The caller's buffer holds 1024 characters, the last of them the terminating NUL.
constexpr std::size_t kMaxText = 1023;

// ---- Bytes and names -------------------------------------------------------

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// The profile functions trim these, and no others (0xA0 is text).
bool IsBlank(char c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case '\x1A': case ' ':
      return true;
    default:
      return false;
  }
}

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

// Names and values are C strings to the profile functions.
std::string_view CutAtNul(std::string_view s) {
  const auto nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

// Only ASCII letters have case here; bytes 0x80-0xFF compare as they are.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// FNV-1a from a start drawn once per process, so that a file cannot be made
// of names that all fall on one hash.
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

// Maps keyed by a name compare and hash it folded, so that a lookup needs no
// folded copy of the name.
struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return static_cast<std::size_t>(HashFolded(s)); }
};
struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualFolded(a, b); }
};
template <typename T>
using ByName = std::unordered_map<std::string, T, FoldedHash, FoldedEqual>;

// One pair of matching quotes around the text goes.
std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

std::string Clip(std::string_view s) { return std::string(s.substr(0, std::min(s.size(), kMaxText))); }

std::string DefaultText(std::string_view d) {
  d = CutAtNul(d);
  // Trailing spaces only, and never the first character.
  while (d.size() > 1 && d.back() == ' ') d.remove_suffix(1);
  return Clip(Unquote(d));
}

// ---- Encodings ---------------------------------------------------------------

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

// Code points of the bytes 0x80-0x9F. The five bytes that Windows-1252 leaves
// unassigned stand for the C1 controls of the same number, so they survive a
// round trip through Unicode.
constexpr char32_t kHighCodes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t ToUnicode(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 && b < 0xA0 ? kHighCodes[b - 0x80] : b;
}

char FromUnicode(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < 32; ++i) {
    if (kHighCodes[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

struct Decoded {
  char byte;          // the character in Windows-1252
  std::size_t width;  // raw bytes it took
};

Decoded DecodeUtf8(std::string_view raw, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(raw[pos]);
  if (b0 < 0x80) return {static_cast<char>(b0), 1};
  std::size_t width = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    width = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    width = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    width = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return {'?', 1};
  }
  if (raw.size() - pos < width) return {'?', 1};
  for (std::size_t i = 1; i < width; ++i) {
    const auto b = static_cast<unsigned char>(raw[pos + i]);
    // A line break is never swallowed: it is no continuation byte.
    if ((b & 0xC0) != 0x80) return {'?', 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {'?', width};
  return {FromUnicode(cp), width};
}

Decoded DecodeUtf16(std::string_view raw, std::size_t pos, bool bigEndian) {
  auto unit = [&](std::size_t at) -> char32_t {
    const auto lo = static_cast<unsigned char>(raw[at + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(raw[at + (bigEndian ? 0 : 1)]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  const char32_t u = unit(pos);
  if (u >= 0xD800 && u <= 0xDBFF) {
    if (raw.size() - pos >= 4) {
      const char32_t low = unit(pos + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) return {'?', 4};  // beyond Windows-1252 anyway
    }
    return {'?', 2};
  }
  return {FromUnicode(u), 2};
}

Decoded DecodeOne(std::string_view raw, std::size_t pos, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return DecodeUtf8(raw, pos);
    case Encoding::Utf16Le: return DecodeUtf16(raw, pos, false);
    case Encoding::Utf16Be: return DecodeUtf16(raw, pos, true);
    case Encoding::Ansi: break;
  }
  return {raw[pos], 1};
}

void AppendEncoded(std::string& out, std::string_view text, Encoding encoding) {
  if (encoding == Encoding::Ansi) {
    out += text;
    return;
  }
  for (const char c : text) {
    const char32_t cp = ToUnicode(c);  // always in the Basic Multilingual Plane
    if (encoding == Encoding::Utf8) {
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else {
      const auto hi = static_cast<char>(cp >> 8);
      const auto lo = static_cast<char>(cp & 0xFF);
      if (encoding == Encoding::Utf16Le) {
        out += lo;
        out += hi;
      } else {
        out += hi;
        out += lo;
      }
    }
  }
}

// ---- Lines ---------------------------------------------------------------------

struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;   // the line break, or the end of the text
  std::size_t next = 0;  // after its own break: CR LF, CR or LF
};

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

Line LineAt(std::string_view text, std::size_t begin) {
  Line line{begin, FindBreak(text, begin), 0};
  line.next = line.end;
  if (line.next < text.size()) {
    line.next += text[line.next] == '\r' && line.next + 1 < text.size() && text[line.next + 1] == '\n' ? 2 : 1;
  }
  return line;
}

// Any run of CR and LF ends a line, so the next line starts after all of it.
std::size_t FollowingLine(std::string_view text, const Line& line) {
  std::size_t pos = line.next;
  while (pos < text.size() && IsBreak(text[pos])) ++pos;
  return pos;
}

enum class LineKind { Blank, Header, Key, Other };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;      // section or key name, trimmed
  std::string_view value;     // key value, trimmed
  std::size_t nameEnd = 0;    // text offset just after a key's name
};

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
  if (eq == std::string_view::npos) return {LineKind::Other, {}, {}, 0};
  std::size_t nameEnd = eq;
  while (nameEnd > first && IsBlank(s[nameEnd - 1])) --nameEnd;
  return {LineKind::Key, s.substr(first, nameEnd - first), Trim(s.substr(eq + 1)),
          line.begin + nameEnd};
}

// Header or key lines by the hash of their folded name, in 8 bytes a line: 24
// bits of hash above a 40-bit text offset (files up to a terabyte). Sorted, so
// the lines of one hash come in file order; the caller compares the names
// itself, so a collision costs a comparison, never a wrong answer.
class NameIndex {
 public:
  // Lines are added in file order.
  void Add(std::string_view name, std::size_t offset) {
    entries_.push_back(static_cast<std::uint64_t>(Hash(name)) << kOffsetBits | offset);
  }

  // The offsets already ascend, so a stable sort by hash alone sorts the whole
  // entries. A large index is sorted by radix, a byte of hash a pass: comparing
  // random hashes mispredicts about every other branch.
  void Finish() {
    if (entries_.size() < kRadixFrom) {
      std::sort(entries_.begin(), entries_.end());
      return;
    }
    std::vector<std::uint64_t> sorted(entries_.size());
    for (int shift = kOffsetBits; shift < 64; shift += 8) {
      std::array<std::size_t, 257> start{};
      for (const std::uint64_t e : entries_) ++start[((e >> shift) & 0xFF) + 1];
      std::partial_sum(start.begin(), start.end(), start.begin());
      for (const std::uint64_t e : entries_) sorted[start[(e >> shift) & 0xFF]++] = e;
      entries_.swap(sorted);
    }
  }

  // Calls visit(offset) for each line whose name may be this one, in file
  // order, until it returns true.
  template <typename Visit>
  void ForCandidates(std::string_view name, Visit visit) const {
    const std::uint64_t hash = Hash(name);
    for (auto it = std::lower_bound(entries_.begin(), entries_.end(), hash << kOffsetBits);
         it != entries_.end() && (*it >> kOffsetBits) == hash; ++it) {
      if (visit(static_cast<std::size_t>(*it & kOffsetMask))) return;
    }
  }

 private:
  static constexpr int kOffsetBits = 40;
  static constexpr std::size_t kRadixFrom = 256;
  static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
  static std::uint64_t Hash(std::string_view name) { return HashFolded(name) >> kOffsetBits; }

  std::vector<std::uint64_t> entries_;
};

}  // namespace

// ---- The document --------------------------------------------------------------

struct ProfileDocument::Impl {
  // A key this document wrote: either a line of its own or a rewritten original line.
  struct Written {
    std::size_t newLine = kNone;  // index into newLines
    std::size_t rewrite = kNone;  // raw offset of its entry in rewrites
  };
  struct SectionState {
    NameIndex keys;                   // the section's original key lines
    std::size_t insertAt = 0;         // text offset after its last non-blank line
    std::size_t added = kNone;        // index into addedSections for a section this document made
    ByName<Written> written;
  };
  struct NewLine {
    std::string key;
    std::string value;
  };
  // The tail of an original key line, from the end of its name to its break.
  struct Rewrite {
    std::size_t rawEnd = 0;
    std::string value;
  };
  struct AddedSection {
    std::string name;
    std::vector<std::size_t> lines;
  };
  struct FoundKey {
    std::string_view value;
    std::size_t valueBegin = 0;  // text offsets
    std::size_t nameEnd = 0;
    std::size_t lineEnd = 0;
  };

  std::string raw;
  std::string_view rawText;  // raw less a stray last byte of a UTF-16 file, which stays last
  Encoding encoding = Encoding::Ansi;
  std::size_t bomSize = 0;
  std::string decoded;                                       // for a file with a byte-order mark
  std::string_view text;                                     // what the rules see
  std::vector<std::pair<std::size_t, std::size_t>> anchors;  // (text offset, raw offset)
  NameIndex headers;

  mutable ByName<SectionState> sections;  // filled on use
  std::deque<NewLine> newLines;
  std::map<std::size_t, std::vector<std::size_t>> insertions;  // raw offset -> new lines, in order
  std::map<std::size_t, Rewrite> rewrites;                     // raw offset -> rewritten tail
  std::vector<AddedSection> addedSections;

  explicit Impl(std::string bytes) : raw(std::move(bytes)) {
    Decode();
    IndexHeaders();
  }

  void Decode() {
    rawText = raw;
    const std::string_view r = raw;
    if (r.substr(0, 3) == "\xEF\xBB\xBF") {
      encoding = Encoding::Utf8, bomSize = 3;
    } else if (r.substr(0, 2) == "\xFF\xFE") {
      encoding = Encoding::Utf16Le, bomSize = 2;
    } else if (r.substr(0, 2) == "\xFE\xFF") {
      encoding = Encoding::Utf16Be, bomSize = 2;
    } else {
      text = raw;
      return;
    }
    if (encoding != Encoding::Utf8 && (raw.size() - bomSize) % 2 != 0) {
      rawText.remove_suffix(1);
    }
    // Every character decodes on its own, so a raw offset can be found again by
    // decoding forward from the nearest anchor.
    constexpr std::size_t kAnchorEvery = 1024;
    decoded.reserve(encoding == Encoding::Utf8 ? r.size() : r.size() / 2);
    for (std::size_t pos = bomSize; pos < rawText.size();) {
      if (decoded.size() % kAnchorEvery == 0) anchors.emplace_back(decoded.size(), pos);
      const Decoded d = DecodeOne(rawText, pos, encoding);
      decoded += d.byte;
      pos += d.width;
    }
    if (anchors.empty()) anchors.emplace_back(0, bomSize);
    text = decoded;
  }

  // A header is a line whose first non-blank byte is "[", so only the "[" are
  // visited: each one preceded by nothing but blanks since a line break (or
  // the start) begins a line that may be a header.
  void IndexHeaders() {
    auto open = text.find('[');
    while (open != std::string_view::npos) {
      std::size_t begin = open;
      while (begin > 0 && IsBlank(text[begin - 1]) && !IsBreak(text[begin - 1])) --begin;
      if (begin > 0 && !IsBreak(text[begin - 1])) {
        open = text.find('[', open + 1);
        continue;
      }
      const Line line = LineAt(text, begin);
      const ParsedLine parsed = Parse(text, line);
      if (parsed.kind == LineKind::Header) headers.Add(parsed.name, begin);
      open = text.find('[', line.end);
    }
    headers.Finish();
  }

  // The break of new lines: LF when the file has LF and no CR, else CR LF.
  std::string_view NewLineBreak() const {
    return text.find('\n') != std::string_view::npos && text.find('\r') == std::string_view::npos ? "\n"
                                                                                                   : "\r\n";
  }

  std::size_t RawOffset(std::size_t textOffset) const {
    if (encoding == Encoding::Ansi) return textOffset;
    auto anchor = std::upper_bound(anchors.begin(), anchors.end(),
                                   std::make_pair(textOffset, kNone));
    --anchor;
    std::size_t t = anchor->first;
    std::size_t r = anchor->second;
    for (; t < textOffset; ++t) r += DecodeOne(rawText, r, encoding).width;
    return r;
  }

  std::string Encoded(std::string_view text1252) const {
    std::string out;
    AppendEncoded(out, text1252, encoding);
    return out;
  }

  // Whether the raw bytes before rawEnd finish with a line break (or hold no text).
  bool BreakEndsAt(std::size_t rawEnd) const {
    if (rawEnd <= bomSize) return true;
    switch (encoding) {
      case Encoding::Utf16Le:
        return (rawEnd - bomSize) % 2 == 0 && raw[rawEnd - 1] == '\0' && IsBreak(raw[rawEnd - 2]);
      case Encoding::Utf16Be:
        return (rawEnd - bomSize) % 2 == 0 && raw[rawEnd - 2] == '\0' && IsBreak(raw[rawEnd - 1]);
      case Encoding::Ansi:
      case Encoding::Utf8:
        break;
    }
    return IsBreak(raw[rawEnd - 1]);
  }

  // The first section of that name, its keys indexed on first use; null when missing.
  SectionState* Section(std::string_view name) const {
    if (const auto it = sections.find(name); it != sections.end()) return &it->second;
    std::optional<Line> header;
    headers.ForCandidates(name, [&](std::size_t begin) {
      const Line line = LineAt(text, begin);
      if (EqualFolded(Parse(text, line).name, name)) header = line;
      return header.has_value();
    });
    if (!header) return nullptr;

    SectionState state;
    Line last = *header;  // the header counts as a non-blank line of its section
    for (std::size_t pos = FollowingLine(text, *header); pos < text.size();) {
      const Line line = LineAt(text, pos);
      const ParsedLine parsed = Parse(text, line);
      if (parsed.kind == LineKind::Header) break;
      if (parsed.kind != LineKind::Blank) last = line;
      if (parsed.kind == LineKind::Key) state.keys.Add(parsed.name, pos);
      pos = FollowingLine(text, line);
    }
    state.keys.Finish();
    state.insertAt = last.next;
    return &sections.emplace(std::string(name), std::move(state)).first->second;
  }

  // The first original line of that key in the section.
  std::optional<FoundKey> FindKey(const SectionState& section, std::string_view name) const {
    std::optional<FoundKey> found;
    section.keys.ForCandidates(name, [&](std::size_t begin) {
      const Line line = LineAt(text, begin);
      const ParsedLine parsed = Parse(text, line);
      if (EqualFolded(parsed.name, name)) {
        const auto valueBegin = static_cast<std::size_t>(parsed.value.data() - text.data());
        found = FoundKey{parsed.value, valueBegin, parsed.nameEnd, line.end};
      }
      return found.has_value();
    });
    return found;
  }

  std::string& WrittenValue(const Written& w) {
    return w.newLine != kNone ? newLines[w.newLine].value : rewrites[w.rewrite].value;
  }
  const std::string& WrittenValue(const Written& w) const {
    return w.newLine != kNone ? newLines[w.newLine].value : rewrites.at(w.rewrite).value;
  }

  std::string Read(std::string_view section, std::string_view key, std::string_view fallback) const {
    const std::string_view k = Trim(CutAtNul(key));
    if (const SectionState* s = Section(Trim(CutAtNul(section)))) {
      if (const auto w = s->written.find(k); w != s->written.end()) {
        return Clip(Unquote(Trim(WrittenValue(w->second))));
      }
      if (const auto found = FindKey(*s, k)) return Clip(Unquote(found->value));
    }
    return DefaultText(fallback);
  }

  void AddLine(SectionState& s, std::string_view key, std::string value) {
    const std::size_t id = newLines.size();
    newLines.push_back({std::string(key), std::move(value)});
    if (s.added != kNone) {
      addedSections[s.added].lines.push_back(id);
    } else {
      insertions[RawOffset(s.insertAt)].push_back(id);
    }
    s.written.emplace(std::string(key), Written{id, kNone});
  }

  bool Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sec = Trim(CutAtNul(section));
    const std::string_view k = Trim(CutAtNul(key));
    std::string v(TrimLeft(CutAtNul(value)));

    SectionState* s = Section(sec);
    if (s == nullptr) {
      addedSections.push_back({std::string(sec), {}});
      s = &sections.emplace(std::string(sec), SectionState{}).first->second;
      s->added = addedSections.size() - 1;
      AddLine(*s, k, std::move(v));
      return true;
    }
    if (const auto w = s->written.find(k); w != s->written.end()) {
      std::string& current = WrittenValue(w->second);
      // The value as a later read of the file sees it, or the very same bytes.
      if (Trim(current) == v || current == v) return false;
      current = std::move(v);
      return true;
    }
    if (const auto found = FindKey(*s, k)) {
      // Compared as stored, so that a character Windows-1252 lacks is no "?" here.
      const std::size_t rawStart = RawOffset(found->nameEnd);
      const std::size_t rawEnd = RawOffset(found->lineEnd);
      const std::size_t valueBegin = RawOffset(found->valueBegin);
      const std::size_t valueEnd = RawOffset(found->valueBegin + found->value.size());
      const std::string_view stored = std::string_view(raw).substr(valueBegin, valueEnd - valueBegin);
      const std::string_view tail = std::string_view(raw).substr(rawStart, rawEnd - rawStart);
      if (stored == Encoded(v) || tail == Encoded("=" + v)) return false;
      // Indentation and the key's spelling stay; "=value" replaces the rest of the line.
      rewrites[rawStart] = Rewrite{rawEnd, std::move(v)};
      s->written.emplace(std::string(k), Written{kNone, rawStart});
      return true;
    }
    AddLine(*s, k, std::move(v));
    return true;
  }

  std::string Serialize() const {
    std::string out;
    out.reserve(raw.size() + 64 * (newLines.size() + rewrites.size() + addedSections.size()));
    const std::string_view lineBreak = NewLineBreak();
    std::size_t pos = 0;
    bool atLineStart = true;
    auto copyTo = [&](std::size_t end) {
      if (end <= pos) return;
      out.append(raw, pos, end - pos);
      atLineStart = BreakEndsAt(end);
      pos = end;
    };
    auto emit = [&](std::string_view piece) {
      if (piece.empty()) return;
      AppendEncoded(out, piece, encoding);
      atLineStart = IsBreak(piece.back());
    };
    // A line of our own, on a line of its own even after a last line without a break.
    auto emitLine = [&](std::string_view a, std::string_view b, std::string_view c) {
      if (!atLineStart) emit(lineBreak);
      emit(a);
      emit(b);
      emit(c);
      emit(lineBreak);
    };

    auto ins = insertions.begin();
    auto rew = rewrites.begin();
    while (ins != insertions.end() || rew != rewrites.end()) {
      if (ins != insertions.end() && (rew == rewrites.end() || ins->first <= rew->first)) {
        copyTo(ins->first);
        for (const std::size_t id : ins->second) emitLine(newLines[id].key, "=", newLines[id].value);
        ++ins;
      } else {
        copyTo(rew->first);
        emit("=");
        emit(rew->second.value);
        pos = rew->second.rawEnd;
        ++rew;
      }
    }
    copyTo(rawText.size());
    for (const AddedSection& added : addedSections) {
      emitLine("[", added.name, "]");
      for (const std::size_t id : added.lines) emitLine(newLines[id].key, "=", newLines[id].value);
    }
    copyTo(raw.size());
    return out;
  }
};

ProfileDocument::ProfileDocument() : ProfileDocument(std::string()) {}
ProfileDocument::ProfileDocument(std::string fileBytes)
    : impl_(std::make_unique<Impl>(std::move(fileBytes))) {}
ProfileDocument::~ProfileDocument() = default;
ProfileDocument::ProfileDocument(ProfileDocument&&) noexcept = default;
ProfileDocument& ProfileDocument::operator=(ProfileDocument&&) noexcept = default;

std::string ProfileDocument::ReadString(std::string_view section, std::string_view key,
                                        std::string_view defaultValue) const {
  return impl_->Read(section, key, defaultValue);
}

bool ProfileDocument::WriteString(std::string_view section, std::string_view key,
                                  std::string_view value) {
  return impl_->Write(section, key, value);
}

std::string ProfileDocument::Bytes() const { return impl_->Serialize(); }

}  // namespace scheme
