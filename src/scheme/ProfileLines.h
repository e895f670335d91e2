// The line rules of a profile file, on Windows-1252 text: which bytes are
// blank, how names compare, where a line ends and what a line is.
//
// A reader walks the text line by line: a run of CR and LF ends a line, a NUL
// ends what the rules see of it, and a line is blank, a "[section]" header, a
// "key=value" line or a line without "=". Names and values are trimmed of the
// blanks, names compare with ASCII letters folded, and one pair of quotes
// around a value goes.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scheme::profile {

// The caller's buffer holds 1024 characters, the last of them the terminating NUL.
inline constexpr std::size_t kMaxText = 1023;

// ---- Characters and names ----

inline bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// The profile functions trim these, and no others (0xA0 is text).
inline bool IsBlank(char c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case '\x1A': case ' ':
      return true;
    default:
      return false;
  }
}

[[nodiscard]] inline std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

[[nodiscard]] inline std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Names and values are C strings to the profile functions. Inline, for the
// names and values that every read and write is given.
[[nodiscard]] inline std::string_view CutAtNul(std::string_view s) {
  if (s.size() >= 16) {
    const void* const nul = std::memchr(s.data(), '\0', s.size());
    if (nul == nullptr) return s;
    return {s.data(), static_cast<std::size_t>(static_cast<const char*>(nul) - s.data())};
  }
  for (std::size_t at = 0; at < s.size(); ++at) {
    if (s[at] == '\0') return {s.data(), at};
  }
  return s;
}

// Only ASCII letters have case here; bytes 0x80-0xFF compare as they are.
inline char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// A hash of the folded name, from a start drawn once per process, so that a
// file cannot be made of names that all fall on one hash.
[[nodiscard]] std::uint64_t HashFolded(std::string_view s);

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

// ---- Values ----

// One pair of matching quotes around the text goes.
[[nodiscard]] inline std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return {s.data() + 1, s.size() - 2};
  }
  return s;
}

// At most what the caller's buffer holds.
[[nodiscard]] inline std::string_view Clip(std::string_view s) { return {s.data(), std::min(s.size(), kMaxText)}; }

// What a read returns for a missing key: the default less its trailing
// spaces (never its first character) and one pair of quotes.
[[nodiscard]] std::string DefaultText(std::string_view d);

// ---- Lines ----

struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;   // the line break, or the end of the text
  std::size_t next = 0;  // after its own break: CR LF, CR or LF
};

// The line that starts at begin.
[[nodiscard]] Line LineAt(std::string_view text, std::size_t begin);

// Where the line after this one starts: any run of CR and LF ends a line.
[[nodiscard]] std::size_t FollowingLine(std::string_view text, const Line& line);

// A line without "=" is no key to a read. Some readers of the format take it
// for a key of that name without a value, so it has a name all the same.
enum class LineKind { Blank, Header, Key, NameOnly };

struct ParsedLine {
  LineKind kind = LineKind::NameOnly;
  std::string_view name;    // section or key name, or the whole of a name-only line; trimmed
  std::string_view value;   // key value, trimmed
  std::size_t nameEnd = 0;  // text offset just after the name of a key or name-only line
};

// What the rules make of one line.
[[nodiscard]] ParsedLine Parse(std::string_view text, const Line& line);

struct ScannedLine {
  Line line;
  ParsedLine parsed;
};

// LineAt and Parse in one pass over the line, which the document uses for
// every line it reads: it looks at each byte once, eight at a time, where the
// two of them state the rules plainly and search the line three times.
[[nodiscard]] ScannedLine ScanLine(std::string_view text, std::size_t begin);

namespace detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Eight bytes of text as a number whose lowest byte is the first of them.
inline std::uint64_t LoadWord(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The high bit of each byte of the word that is c. Only the lowest one is
// sure: a match can borrow a false one into a byte above it, never below.
constexpr std::uint64_t BytesOf(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighs;
}

// The high bit of each byte of the word below n (at most 0x80); only the
// lowest one is sure, as above.
constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned char n) {
  return (word - kOnes * n) & ~word & kHighs;
}

// FoldCase on each of the eight bytes: "A" to "Z" gain 0x20, nothing else changes.
constexpr std::uint64_t FoldWord(std::uint64_t word) {
  const std::uint64_t low = word & ~kHighs;  // no carry between bytes below
  const std::uint64_t fromA = low + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
  return word | ((fromA & ~pastZ & ~word & kHighs) >> 2);
}

// The first byte from pos on that is below 0x0E (CR, LF and NUL are) or, with
// kEquals, "="; the end of the text when there is none.
template <bool kEquals>
std::size_t NextStop(std::string_view text, std::size_t pos) {
  for (; pos + 8 <= text.size(); pos += 8) {
    const std::uint64_t word = LoadWord(text.data() + pos);
    const std::uint64_t hits = BytesBelow(word, 0x0E) | (kEquals ? BytesOf(word, '=') : 0);
    if (hits != 0) return pos + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
  }
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) >= 0x0E && !(kEquals && text[pos] == '=')) ++pos;
  return pos;
}

// The next stop that is CR, LF, NUL or (with kEquals) "=", past the rarer
// control bytes.
template <bool kEquals>
std::size_t NextMark(std::string_view text, std::size_t pos) {
  pos = NextStop<kEquals>(text, pos);
  while (pos < text.size() && !IsBreak(text[pos]) && text[pos] != '\0' && !(kEquals && text[pos] == '=')) {
    pos = NextStop<kEquals>(text, pos + 1);
  }
  return pos;
}

inline bool IsBlankInLine(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; }

// The bytes of a word below the nth (at most 7), as a mask.
constexpr std::uint64_t LowBytes(std::size_t n) { return (std::uint64_t{1} << (8 * n)) - 1; }

// The start of every name's hash, drawn once per process.
[[nodiscard]] std::uint64_t HashStart();

constexpr std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

// HashFolded of a name of at most 7 bytes, given folded in the low bytes of
// a word whose other bytes are zero: a caller that has the name in a word
// already hashes it without loading it again.
constexpr std::uint64_t HashShortFolded(std::uint64_t start, std::uint64_t folded, std::size_t size) {
  return Mix((start ^ (size * 0x9E3779B97F4A7C15ull) ^ folded) * 0xFF51AFD7ED558CCDull);
}

}  // namespace detail

// A line of a section's body as its key index needs it: what ScanLine makes
// of it, without the value, in a form the compiler can keep inline for the
// millions of tiny lines a file can be made of. A line with a NUL, or whose
// first byte is "[", is read by ScanLine itself.
struct KeyLine {
  LineKind kind = LineKind::Blank;
  std::string_view name;
  std::size_t next = 0;       // after its own break
  std::size_t following = 0;  // where the line after it starts
};

// A name without "=" of at most 7 bytes whose break is within the word at
// begin, no blank at either end, no "[" first: read from that one word, which
// the caller has loaded (LoadWord at begin, where the text has eight bytes
// there). False for any other line, which ScanKeyLine reads.
inline bool ScanShortNameLine(std::string_view text, std::size_t begin, std::uint64_t word, KeyLine& out) {
  using namespace detail;
  const char* const p = text.data();
  const std::size_t size = text.size();
  if (begin + 8 > size) return false;
  // The lowest of these is sure, so every byte before it is 0x0E or above and no "=".
  const std::uint64_t stops = BytesBelow(word, 0x0E) | BytesOf(word, '=');
  if (stops == 0) return false;
  const auto at = static_cast<std::size_t>(std::countr_zero(stops)) / 8;
  const char stop = p[begin + at];
  if (at == 0 || !IsBreak(stop)) return false;
  // Of the blanks, only these two are 0x0E or above.
  const char head = p[begin];
  const char last = p[begin + at - 1];
  if (head == '[' || head == ' ' || head == '\x1A' || last == ' ' || last == '\x1A') return false;
  out.kind = LineKind::NameOnly;
  out.name = text.substr(begin, at);
  const std::size_t end = begin + at;
  out.next = end + (stop == '\r' && end + 1 < size && p[end + 1] == '\n' ? 2 : 1);
  out.following = out.next;
  while (out.following < size && IsBreak(p[out.following])) ++out.following;
  return true;
}

// ScanKeyLine of a line that ScanShortNameLine did not read.
inline KeyLine ScanKeyLineInFull(std::string_view text, std::size_t begin) {
  using namespace detail;
  const char* const p = text.data();
  const std::size_t size = text.size();
  std::size_t first = begin;
  while (first < size && IsBlankInLine(p[first])) ++first;
  KeyLine out;
  std::size_t cut = NextMark<true>(text, first);
  std::size_t end = cut;
  if (cut < size && p[cut] == '=') {
    end = NextMark<false>(text, cut + 1);
    out.kind = LineKind::Key;
  } else {
    out.kind = first == cut ? LineKind::Blank : LineKind::NameOnly;
  }
  if ((end < size && p[end] == '\0') || (first < cut && p[first] == '[')) {
    const ScannedLine scanned = ScanLine(text, begin);
    out.kind = scanned.parsed.kind;
    out.name = scanned.parsed.name;
    end = scanned.line.end;
  } else if (out.kind != LineKind::Blank) {
    while (cut > first && IsBlank(p[cut - 1])) --cut;
    out.name = text.substr(first, cut - first);
  }
  out.next = end < size ? end + (p[end] == '\r' && end + 1 < size && p[end + 1] == '\n' ? 2 : 1) : end;
  out.following = out.next;
  while (out.following < size && IsBreak(p[out.following])) ++out.following;
  return out;
}

inline KeyLine ScanKeyLine(std::string_view text, std::size_t begin) {
  KeyLine quick;
  if (begin + 8 <= text.size() && ScanShortNameLine(text, begin, detail::LoadWord(text.data() + begin), quick)) {
    return quick;
  }
  return ScanKeyLineInFull(text, begin);
}

namespace detail {

// The high bit of each byte that is c, and of no other.
constexpr std::uint64_t Exactly(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ (kOnes * c);
  return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs;
}

// Bit i set where byte i of the 64 at p has the high bit of highsOf(word)
// for its word, eight bytes a step.
template <typename HighsOf>
std::uint64_t MaskOfWords(const char* p, HighsOf highsOf) {
  std::uint64_t mask = 0;
  for (unsigned k = 0; k < 8; ++k) {
    // The eight high bits gathered into one byte, byte i's as bit i.
    mask |= ((highsOf(LoadWord(p + 8 * k)) >> 7) * 0x0102040810204080ull) >> 56 << (8 * k);
  }
  return mask;
}

// Bit i set where byte i of the 64 at p is CR or LF, a word at a time.
inline std::uint64_t BreakMaskOfWords(const char* p) {
  return MaskOfWords(p, [](std::uint64_t word) { return Exactly(word, '\n') | Exactly(word, '\r'); });
}

// The same, sixteen bytes a step where the processor has SSE2.
inline std::uint64_t BreakMask(const char* p) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  std::uint64_t mask = 0;
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    mask |= std::uint64_t{bits} << (16 * k);
  }
  return mask;
#else
  return BreakMaskOfWords(p);
#endif
}

// The high bit of each byte of the word below n (at most 0x80), of no other.
constexpr std::uint64_t ExactlyBelow(std::uint64_t word, unsigned char n) {
  return ~(((word & ~kHighs) + kOnes * (0x80 - n)) | word) & kHighs;
}

// Bit i set where byte i of the 64 at p is "[" or a byte up to 0x20, a word at a time.
inline std::uint64_t HeaderStartMaskOfWords(const char* p) {
  return MaskOfWords(p, [](std::uint64_t word) { return Exactly(word, '[') | ExactlyBelow(word, 0x21); });
}

// The same, sixteen bytes a step where the processor has SSE2.
inline std::uint64_t HeaderStartMask(const char* p) {
#if defined(__SSE2__)
  const __m128i open = _mm_set1_epi8('[');
  const __m128i space = _mm_set1_epi8(0x20);
  std::uint64_t mask = 0;
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(v, space), space);
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, open), low)));
    mask |= std::uint64_t{bits} << (16 * k);
  }
  return mask;
#else
  return HeaderStartMaskOfWords(p);
#endif
}

// The breaks of the n bytes (at most 64) at p as bits, and the bytes that are none.
struct BlockBits {
  std::uint64_t breaks = 0;
  std::uint64_t text = 0;
};
inline BlockBits BitsOfBlock(const char* p, std::size_t n) {
  BlockBits bits;
  if (n == 64) {
    bits.breaks = BreakMask(p);
    bits.text = ~bits.breaks;
  } else {
    // The last bytes, in a block of NULs, which are no breaks.
    char block[64] = {};
    std::memcpy(block, p, n);
    bits.breaks = BreakMask(block);
    bits.text = ~bits.breaks & ((std::uint64_t{1} << n) - 1);
  }
  return bits;
}

}  // namespace detail

// Calls visit(begin) for each line of the text whose first byte is "[" or
// a byte up to 0x20 (a blank or a control byte), in order, until it returns
// false: every line that can be a header, found 64 bytes at a time, so that a
// file of millions of tiny sections is read without one line waiting on the
// reading of the line before, and a body of keys is passed over unread.
template <typename Visit>
void ForEachLineThatMayBeHeader(std::string_view text, Visit visit) {
  const char* const p = text.data();
  std::uint64_t beforeIsText = 0;  // 1: the byte before the block is no break
  for (std::size_t pos = 0; pos < text.size(); pos += 64) {
    const std::size_t n = std::min<std::size_t>(64, text.size() - pos);
    const std::uint64_t textBytes = detail::BitsOfBlock(p + pos, n).text;
    std::uint64_t candidates = 0;
    if (n == 64) {
      candidates = detail::HeaderStartMask(p + pos);
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[pos + i]);
        candidates |= std::uint64_t{c == '[' || c <= 0x20} << i;
      }
    }
    std::uint64_t starts = textBytes & ~((textBytes << 1) | beforeIsText) & candidates;
    beforeIsText = textBytes >> 63;
    for (; starts != 0; starts &= starts - 1) {
      if (!visit(pos + static_cast<std::size_t>(std::countr_zero(starts)))) return;
    }
  }
}

// Calls visit(begin, end) for each line of the text from `from` on, in
// order, until it returns false: begin its first byte, end its break or the
// end of the text; from must start a line. Lines shorter than minSize bytes
// (at most 8 count) are left out a block at a time, all but one that crosses
// into the next block. The breaks are found 64 bytes at a time, so that where
// a line starts never waits on the reading of the line before: the shape of
// a file of millions of tiny lines.
template <typename Visit>
void ForEachLineSpan(std::string_view text, std::size_t from, std::size_t minSize, Visit visit) {
  constexpr std::size_t kOpen = static_cast<std::size_t>(-1);
  const char* const p = text.data();
  std::size_t begin = kOpen;  // of a line not yet ended
  std::uint64_t beforeIsText = 0;  // 1: the byte before the block is no break
  for (std::size_t pos = from; pos < text.size(); pos += 64) {
    const auto [breaks, textBytes] = detail::BitsOfBlock(p + pos, std::min<std::size_t>(64, text.size() - pos));
    const std::uint64_t afterText = (textBytes << 1) | beforeIsText;
    std::uint64_t starts = textBytes & ~afterText;
    std::uint64_t ends = breaks & afterText;
    beforeIsText = textBytes >> 63;
    // A start and then the first end k bytes on are a line of k bytes; those
    // shorter go, shortest first, each with its end.
    for (std::size_t k = 1; k < minSize && k < 8 && starts != 0; ++k) {
      const std::uint64_t shortOnes = starts & (ends >> k);
      starts &= ~shortOnes;
      ends &= ~(shortOnes << k);
    }
    // Starts and ends take turns.
    for (;;) {
      if (begin == kOpen) {
        if (starts == 0) break;
        begin = pos + static_cast<std::size_t>(std::countr_zero(starts));
        starts &= starts - 1;
      }
      if (ends == 0) break;
      const std::size_t end = pos + static_cast<std::size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      if (!visit(begin, end)) return;
      begin = kOpen;
    }
  }
  if (begin != kOpen) visit(begin, text.size());
}

// The name of a key or name-only line from begin to its break at end, as
// ScanKeyLine reads it, and whether it is a key; false for a blank line.
// A line with a NUL before any "=", or whose first byte is "[", is read by
// ScanKeyLine itself.
inline bool NameOfLine(std::string_view text, std::size_t begin, std::size_t end, std::string_view& name, bool& isKey) {
  using namespace detail;
  const char* const p = text.data();
  std::size_t first = begin;
  while (first < end && IsBlankInLine(p[first])) ++first;
  if (first == end) return false;
  // The first "=" or NUL, a word at a time while the text lasts (bytes past
  // the break are loaded but never taken).
  std::size_t cut = first;
  for (; cut < end && cut + 8 <= text.size(); cut += 8) {
    const std::uint64_t word = LoadWord(p + cut);
    const std::uint64_t stops = BytesOf(word, '=') | BytesOf(word, '\0');  // the lowest is sure
    if (stops != 0) {
      cut += static_cast<std::size_t>(std::countr_zero(stops)) / 8;
      break;
    }
  }
  if (cut >= end) {
    cut = end;
  } else {
    while (cut < end && p[cut] != '=' && p[cut] != '\0') ++cut;
  }
  if (p[first] == '[' || (cut < end && p[cut] == '\0')) {
    const KeyLine line = ScanKeyLine(text, begin);
    if (line.kind == LineKind::Blank || line.kind == LineKind::Header) return false;
    name = line.name;
    isKey = line.kind == LineKind::Key;
    return true;
  }
  isKey = cut < end;
  while (cut > first && IsBlank(p[cut - 1])) --cut;
  name = text.substr(first, cut - first);
  return true;
}

// The value of a key line whose first "=" is at `equals` and whose break is
// at end: up to a NUL, trimmed.
inline std::string_view ValueOfKeyLine(std::string_view text, std::size_t equals, std::size_t end) {
  return Trim(CutAtNul({text.data() + equals + 1, end - equals - 1}));
}

// Where the line that ends at `end` (its break, or the end of the text)
// starts: after the break before it, or at `first`.
inline std::size_t LineStartBefore(std::string_view text, std::size_t first, std::size_t end) {
  std::size_t begin = end;
  for (; begin >= first + 8; begin -= 8) {
    const std::uint64_t word = detail::LoadWord(text.data() + begin - 8);
    const std::uint64_t breaks = detail::Exactly(word, '\n') | detail::Exactly(word, '\r');
    if (breaks != 0) return begin - 8 + (63 - static_cast<std::size_t>(std::countl_zero(breaks))) / 8 + 1;
  }
  while (begin > first && !IsBreak(text[begin - 1])) --begin;
  return begin;
}

// ScanLine of a line whose first byte is "[". A header of at most 6 bytes
// between its brackets, ending in "]" and its break within the word at begin,
// is read from that one word: the shape of a file of millions of tiny sections.
inline ScannedLine ScanHeaderLine(std::string_view text, std::size_t begin) {
  using namespace detail;
  const char* const p = text.data();
  const std::size_t size = text.size();
  if (begin + 8 <= size) {
    // The lowest is sure: no NUL and no other control byte before it.
    const std::uint64_t stops = BytesBelow(LoadWord(p + begin), 0x0E);
    const auto at = static_cast<std::size_t>(std::countr_zero(stops)) / 8;
    if (stops != 0 && at >= 2 && IsBreak(p[begin + at]) && p[begin + at - 1] == ']' &&
        (at == 2 || (p[begin + 1] != ' ' && p[begin + 1] != '\x1A' && p[begin + at - 2] != ' ' &&
                     p[begin + at - 2] != '\x1A'))) {
      const std::size_t end = begin + at;
      const std::size_t next = end + (p[end] == '\r' && end + 1 < size && p[end + 1] == '\n' ? 2 : 1);
      return {{begin, end, next}, {LineKind::Header, text.substr(begin + 1, at - 2), {}, 0}};
    }
  }
  return ScanLine(text, begin);
}

// The reader's loop: visit(line, parsed) for each line from begin on, until
// it returns false or the text ends.
template <typename Visit>
void ForEachLine(std::string_view text, std::size_t begin, Visit visit) {
  for (std::size_t pos = begin; pos < text.size();) {
    const ScannedLine scanned = ScanLine(text, pos);
    if (!visit(scanned.line, scanned.parsed)) return;
    pos = FollowingLine(text, scanned.line);
  }
}

}  // namespace scheme::profile
