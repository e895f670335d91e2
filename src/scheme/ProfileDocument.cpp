#include "scheme/ProfileDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "scheme/ProfileEncoding.h"
#include "scheme/ProfileLines.h"

// The document: the file's sections and their keys indexed by name, reads
// answered from the original lines or from the writes so far, and the bytes
// joined again from both. The encoding and the line rules are their own files.
namespace scheme {

using namespace profile;

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsAscii(std::string_view s) {
  std::size_t at = 0;
  for (; at + 8 <= s.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + at, 8);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; at < s.size(); ++at) {
    if ((static_cast<unsigned char>(s[at]) & 0x80) != 0) return false;
  }
  return true;
}

// Whether the bytes at pos repeat the line from begin to following (its
// breaks included) and its run of breaks ends there too.
bool RepeatsLine(std::string_view text, std::size_t begin, std::size_t following, std::size_t pos) {
  const std::size_t size = following - begin;
  if (size > text.size() - pos) return false;
  if (pos + size < text.size() && IsBreak(text[pos + size])) return false;
  const char* const a = text.data() + begin;
  const char* const b = text.data() + pos;
  if (size <= 8 && pos + 8 <= text.size()) {
    // Both within the text: the line before ends where this one starts.
    const std::uint64_t mask = size == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    return ((detail::LoadWord(a) ^ detail::LoadWord(b)) & mask) == 0;
  }
  return std::memcmp(a, b, size) == 0;
}

// The eight bytes at pos, or 0 where the text ends before them.
std::uint64_t WordAt(std::string_view text, std::size_t pos) {
  return pos + 8 <= text.size() ? detail::LoadWord(text.data() + pos) : 0;
}

// The line before, breaks and all, for the copies of it that may follow: one
// of at most 8 bytes is compared with the word at the next line.
class LineBefore {
 public:
  // Whether the bytes at pos, whose WordAt is word, repeat the line.
  [[nodiscard]] bool RepeatsAt(std::string_view text, std::size_t pos, std::uint64_t word) const {
    if (size_ == 0) return false;
    if (mask_ != 0 && pos + 8 <= text.size()) {
      return ((word ^ word_) & mask_) == 0 && (pos + size_ == text.size() || !IsBreak(text[pos + size_]));
    }
    return RepeatsLine(text, begin_, begin_ + size_, pos);
  }
  // The line from begin to following, whose WordAt is word.
  void Set(std::string_view text, std::size_t begin, std::size_t following, std::uint64_t word) {
    begin_ = begin;
    size_ = following - begin;
    word_ = word;
    mask_ = size_ > 8 || begin + 8 > text.size() ? 0 : size_ == 8 ? ~std::uint64_t{0} : detail::LowBytes(size_);
  }
  [[nodiscard]] std::size_t Begin() const { return begin_; }
  [[nodiscard]] std::size_t Size() const { return size_; }

 private:
  std::size_t begin_ = 0;
  std::size_t size_ = 0;  // 0: no line yet
  std::uint64_t word_ = 0;
  std::uint64_t mask_ = 0;  // 0: compared byte by byte
};

// A table of 4,096 words for a text of 4 MiB or more, else none: a word goes
// to its slot by one multiplication with a seed, so that no file can be made
// of keys that all take one slot. Small enough to stay in a core's own cache.
class SeededSlots {
 public:
  void Start(std::size_t textBytes) {
    static const std::uint64_t seed = std::random_device{}() | 1;
    seed_ = seed;
    slots_.clear();
    if (textBytes >= kFrom) slots_.assign(std::size_t{1} << kSlotBits, 0);
  }
  [[nodiscard]] bool Active() const { return !slots_.empty(); }
  [[nodiscard]] std::uint64_t& For(std::uint64_t key) { return slots_[Slot(key)]; }
  [[nodiscard]] std::uint64_t For(std::uint64_t key) const { return slots_[Slot(key)]; }

 private:
  static constexpr std::size_t kFrom = std::size_t{4} << 20;
  static constexpr unsigned kSlotBits = 12;
  [[nodiscard]] std::size_t Slot(std::uint64_t key) const {
    return static_cast<std::size_t>(((key ^ seed_) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
  }
  std::vector<std::uint64_t> slots_;
  std::uint64_t seed_ = 0;
};

// Short lines seen so far in a large section, by their bytes: a file can be
// made of a few short lines over and over in any order, and a copy of an
// earlier line, breaks and all, is read as that line was and adds nothing to
// the index. Lines of at most 7 bytes with their breaks, each in one slot by
// its hash; a line that loses its slot is only read again.
class SeenLines {
 public:
  struct Short {
    std::uint64_t key = 0;  // 0: no short line
    std::size_t next = 0;   // after its own break, from its start
    std::size_t size = 0;   // with its breaks
  };

  // The line at pos, whose WordAt is word, when it and its run of breaks end
  // within 7 bytes.
  static Short At(std::string_view text, std::size_t pos, std::uint64_t word) {
    if (pos + 8 > text.size()) return {};
    const std::uint64_t breaks = detail::Exactly(word, '\n') | detail::Exactly(word, '\r');
    if (breaks == 0) return {};
    const auto at = static_cast<unsigned>(std::countr_zero(breaks)) / 8;
    const std::uint64_t after = ~breaks & detail::kHighs & (~std::uint64_t{0} << (8 * at));
    if (after == 0) return {};
    const auto size = static_cast<unsigned>(std::countr_zero(after)) / 8;
    const bool crlf = text[pos + at] == '\r' && text[pos + at + 1] == '\n';
    return {(word & detail::LowBytes(size)) | std::uint64_t{size | 8} << 56, at + (crlf ? 2u : 1u), size};
  }

  [[nodiscard]] bool Active() const { return slots_.Active(); }
  // Whether the line was seen, and then whether it is no blank line.
  [[nodiscard]] std::optional<bool> Seen(const Short& line) const {
    const std::uint64_t slot = slots_.For(line.key);
    if ((slot & ~kNonBlank) != line.key) return std::nullopt;
    return (slot & kNonBlank) != 0;
  }
  void Remember(const Short& line, bool nonBlank) { slots_.For(line.key) = line.key | (nonBlank ? kNonBlank : 0); }

  void Start(std::size_t textBytes) { slots_.Start(textBytes); }

 private:
  static constexpr std::uint64_t kNonBlank = std::uint64_t{16} << 56;


  SeededSlots slots_;
};

// Names seen so far, for a file large enough to be made of many lines of
// one name: such a line that no lookup can ever find first is left out of the
// index. Only short names are remembered (a long name makes a line long, and
// its index entry is small beside it), each in one slot by its hash; a name
// that loses its slot to another only costs an entry more, never an answer.
class SeenNames {
 public:
  static constexpr std::size_t kLongest = 7;

  // Whether a line of this name and kind adds nothing to what the lines
  // before it gave: a later line of a name is never found first, except a
  // key after a line without "=", which a lookup of keys alone still needs.
  // The name comes folded in the low bytes of a word; one multiplication
  // finds its slot, cheaper than the name's hash, which only a line that
  // counts then needs.
  bool Repeats(std::uint64_t folded, std::size_t size, bool isKey) {
    if (!slots_.Active()) return false;
    const std::uint64_t word = folded | std::uint64_t{size | 8} << 56;  // 8: in use; 16: a key was seen
    std::uint64_t& slot = slots_.For(word);
    constexpr std::uint64_t kKeySeen = std::uint64_t{16} << 56;
    if ((slot & ~kKeySeen) != word) {
      slot = word | (isKey ? kKeySeen : 0);
      return false;
    }
    const bool keySeen = (slot & kKeySeen) != 0;
    if (isKey) slot |= kKeySeen;
    return keySeen || !isKey;
  }

  // Remembers names only for a large text.
  void Start(std::size_t textBytes) { slots_.Start(textBytes); }

 private:
  SeededSlots slots_;
};

// Header or key lines by the hash of their folded name: the text offsets of
// the lines, 4 bytes each (a document is at most 4 GB), grouped by a few bits
// of hash and in file order within a group. Each group is a chain of chunks
// of one cache line, taken from blocks that never move, so that the index is
// built in one pass, is never sorted, and takes little more than its entries.
// The caller compares the names itself, so a group shared with other names
// costs comparisons, never a wrong answer.
class NameIndex {
 public:
  // lines(add) calls add(name, offset, isKey) for each line of the text in
  // file order, each name a view into the text. The text's size sizes the
  // groups: about one per 64 bytes, at most 4,096, whose last chunks stay in
  // a core's cache.
  template <typename Lines>
  void Build(std::string_view text, Lines lines) {
    bits_ = std::min<unsigned>(12, static_cast<unsigned>(std::bit_width(text.size() / 64)));
    const std::size_t groups = std::size_t{1} << bits_;
    heads_.assign(groups, nullptr);
    tails_.assign(groups, nullptr);
    SeenNames seen;
    seen.Start(text.size());
    const std::uint64_t start = detail::HashStart();
    const char* const end = text.data() + text.size();
    lines([&](std::string_view name, std::size_t offset, bool isKey) {
      std::uint64_t hash = 0;
      if (name.size() <= SeenNames::kLongest && name.data() + 8 <= end) {
        // The name and the bytes after it in one load; those after are masked off.
        const std::uint64_t folded = detail::FoldWord(detail::LoadWord(name.data()) & detail::LowBytes(name.size()));
        if (seen.Repeats(folded, name.size(), isKey)) return;
        hash = detail::HashShortFolded(start, folded, name.size());
      } else {
        hash = HashFolded(name);
      }
      Append(Group(hash), static_cast<std::uint32_t>(offset));
    });
  }

  // Calls visit(offset) for each line whose name may be this one, in file
  // order, until it returns true.
  template <typename Visit>
  void ForCandidates(std::string_view name, Visit visit) const {
    if (heads_.empty()) return;
    for (const Chunk* chunk = heads_[Group(HashFolded(name))]; chunk != nullptr; chunk = chunk->next) {
      for (std::uint32_t i = 0; i < chunk->size; ++i) {
        if (visit(static_cast<std::size_t>(chunk->offsets[i]))) return;
      }
    }
  }

 private:
  struct alignas(64) Chunk {
    std::uint32_t offsets[13];
    std::uint32_t size = 0;
    Chunk* next = nullptr;
  };
  static constexpr std::size_t kBlockChunks = 256;

  [[nodiscard]] std::size_t Group(std::uint64_t hash) const {
    return bits_ == 0 ? 0 : static_cast<std::size_t>(hash >> (64 - bits_));
  }

  void Append(std::size_t group, std::uint32_t offset) {
    Chunk* tail = tails_[group];
    if (tail == nullptr || tail->size == std::size(tail->offsets)) {
      Chunk* const chunk = NewChunk();
      (tail == nullptr ? heads_[group] : tail->next) = chunk;
      tails_[group] = tail = chunk;
    }
    tail->offsets[tail->size++] = offset;
  }

  // Blocks grow from a few chunks, so that a small section costs no large block.
  Chunk* NewChunk() {
    if (used_ == blockChunks_) {
      blockChunks_ = std::min(kBlockChunks, std::max<std::size_t>(4, 2 * blockChunks_));
      blocks_.push_back(std::make_unique<Chunk[]>(blockChunks_));
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }

  unsigned bits_ = 0;
  std::vector<Chunk*> heads_;
  std::vector<Chunk*> tails_;
  std::vector<std::unique_ptr<Chunk[]>> blocks_;
  std::size_t used_ = 0;         // chunks taken from the last block
  std::size_t blockChunks_ = 0;  // the last block's size
};

// The few names a document was told its reads and writes will ask for,
// each found by one look into a small table: a line of any other name in a
// large file is then passed over after a check of its size and first bytes.
class ExpectedNames {
 public:
  void Set(std::span<const std::string_view> names) {
    active_ = true;
    names_.reserve(names.size());
    placeIds_.reserve(names.size());
    placeNames_.reserve(names.size());
    slots_.assign(std::bit_ceil(std::max<std::size_t>(16, 4 * names.size())), 0);
    for (std::string_view name : names) {
      name = Trim(CutAtNul(name));
      placeNames_.emplace_back(name);
      if (const std::size_t known = Find(name); known != kNone) {
        placeIds_.push_back(static_cast<std::uint32_t>(known));
        continue;
      }
      placeIds_.push_back(static_cast<std::uint32_t>(names_.size()));
      lengths_ |= LengthBit(name.size());
      // An empty name is that of a line that starts with "=".
      startLengths_[static_cast<unsigned char>(name.empty() ? '=' : FoldCase(name[0]))] |= LengthBit(name.size());
      names_.push_back({std::string(name), Words(name, name.data() + name.size())});
      std::size_t slot = Slot(names_.back().words);
      while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = static_cast<std::uint32_t>(names_.size());
    }
  }
  [[nodiscard]] bool Active() const { return active_; }
  [[nodiscard]] std::size_t Count() const { return names_.size(); }
  // The number of the name given at that place in the list, and the name as
  // given there (less blanks and what follows a NUL); std::out_of_range past
  // the list's end.
  [[nodiscard]] std::size_t At(std::size_t place) const { return placeIds_.at(place); }
  [[nodiscard]] std::string_view NameAt(std::size_t place) const { return placeNames_.at(place); }
  // The first name given of that number.
  [[nodiscard]] std::string_view Name(std::size_t id) const { return names_[id].name; }
  // The size of the shortest name; 64 when there is none.
  [[nodiscard]] std::size_t Shortest() const { return static_cast<std::size_t>(std::countr_zero(lengths_)); }
  // Whether a line of this size and first byte can hold one of the names:
  // its name starts there, unless the line starts with blanks.
  [[nodiscard]] bool MayHoldName(char first, std::size_t size) const {
    const std::uint64_t upTo = size >= 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << size) - 1;
    const std::uint64_t lengths =
        detail::IsBlankInLine(first) ? lengths_ : startLengths_[static_cast<unsigned char>(FoldCase(first))];
    return (lengths & upTo) != 0;
  }

  // The name's number, or kNone. The bytes from the name's start up to
  // `readable` may be loaded a word at a time.
  [[nodiscard]] std::size_t Find(std::string_view name, const char* readable) const {
    if ((lengths_ & LengthBit(name.size())) == 0) return kNone;
    return Find(Words(name, readable), name);
  }
  [[nodiscard]] std::size_t Find(std::string_view name) const { return Find(name, name.data() + name.size()); }
  // The same for a name of at most 8 bytes given as a word, zero above them.
  [[nodiscard]] __attribute__((always_inline)) std::size_t FindShort(std::uint64_t word, std::size_t size,
                                                                     std::string_view name) const {
    if ((lengths_ & LengthBit(size)) == 0) return kNone;
    return Find(FoldedWords{detail::FoldWord(word), 0, size}, name);
  }

 private:
  // A name's size and its first and last eight bytes, folded and zero-padded.
  struct FoldedWords {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::size_t size = 0;
    bool operator==(const FoldedWords&) const = default;
  };
  struct KnownName {
    std::string name;
    FoldedWords words;
  };

  [[nodiscard]] __attribute__((always_inline)) std::size_t Find(const FoldedWords& words, std::string_view name) const {
    for (std::size_t slot = Slot(words); slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1)) {
      const KnownName& known = names_[slots_[slot] - 1];
      // The two words hold every byte of a name of up to 16.
      if (known.words == words && (name.size() <= 16 || EqualFolded(known.name, name))) return slots_[slot] - 1;
    }
    return kNone;
  }

  static constexpr std::uint64_t LengthBit(std::size_t size) { return std::uint64_t{1} << std::min<std::size_t>(size, 63); }

  static FoldedWords Words(std::string_view name, const char* readable) {
    const std::size_t size = name.size();
    std::uint64_t first = 0;
    if (name.data() + 8 <= readable) {
      first = detail::LoadWord(name.data());
      if (size < 8) first &= detail::LowBytes(size);
    } else {
      char bytes[8] = {};
      std::memcpy(bytes, name.data(), std::min<std::size_t>(size, 8));
      first = detail::LoadWord(bytes);
    }
    const std::uint64_t last = size > 8 ? detail::LoadWord(name.data() + size - 8) : 0;
    return {detail::FoldWord(first), detail::FoldWord(last), size};
  }
  [[nodiscard]] std::size_t Slot(const FoldedWords& w) const {
    const std::uint64_t h = (w.first * 0x9E3779B97F4A7C15ull) ^ (w.last * 0xC2B2AE3D27D4EB4Full) ^ w.size;
    return static_cast<std::size_t>((h * 0xFF51AFD7ED558CCDull) >> 40) & (slots_.size() - 1);
  }

  bool active_ = false;
  std::uint64_t lengths_ = 0;  // bit n: a name of n bytes (63: of 63 or more)
  std::array<std::uint64_t, 256> startLengths_{};  // the same for the names that start with that folded byte
  std::vector<KnownName> names_;
  // Each name given, in the order given: its number and its spelling.
  std::vector<std::uint32_t> placeIds_;
  std::vector<std::string> placeNames_;
  std::vector<std::uint32_t> slots_;  // a name's number + 1, or 0
};

// A line of an expected name as a lookup finds it, kept while the section is
// read so that a lookup reads no line again. Text offsets.
struct KeptLine {
  std::uint32_t nameEnd = 0;
  std::uint32_t lineEnd = 0;     // its break, or the end of the text
  std::uint32_t valueBegin = 0;  // a key line's value, trimmed
  std::uint32_t valueSize = 0;
  bool isKey = false;
};

// The lines of one expected name in one section that a lookup can find
// first: the first line of the name, and the first key line after a first
// line without "=".
struct FirstLines {
  KeptLine lines[2];
  std::uint8_t count = 0;
  bool keySeen = false;

  // Whether a line of this kind would be kept.
  [[nodiscard]] bool Takes(bool isKey) const { return !keySeen && (isKey || count == 0); }
  void Add(const KeptLine& line) {
    lines[count++] = line;
    keySeen = line.isKey;
  }
};

}  // namespace

struct ProfileNames::Impl {
  ExpectedNames sections;
  ExpectedNames keys;
};

ProfileNames::ProfileNames(std::span<const std::string_view> sections, std::span<const std::string_view> keys) {
  auto impl = std::make_shared<Impl>();
  impl->sections.Set(sections);
  impl->keys.Set(keys);
  impl_ = std::move(impl);
}

struct ProfileDocument::Impl {
  // What a document that was told no names expects.
  static const ProfileNames::Impl& NoNames() {
    static const ProfileNames::Impl none;
    return none;
  }

  // A key this document wrote: either a line of its own or a rewritten original line.
  struct Written {
    std::size_t newLine = kNone;  // index into newLines
    std::size_t rewrite = kNone;  // raw offset of its entry in rewrites
  };
  struct SectionState {
    std::size_t first = 0;            // text offsets of its body: the line after the header
    std::size_t end = 0;              // and the next header, or the end of the text
    std::size_t insertAt = 0;         // text offset after its last non-blank line
    std::vector<FirstLines> expected;  // by the expected key's number, when keys are expected
    mutable std::unique_ptr<NameIndex> keys;  // every original key and name-only line, made on need
    std::size_t added = kNone;        // index into addedSections for a section this document made
    ByName<Written> written;
  };
  struct NewLine {
    std::string key;
    std::string value;
  };
  // The tail of an original key or name-only line, from the end of its name to its break.
  struct Rewrite {
    std::size_t rawEnd = 0;
    std::string value;
  };
  struct AddedSection {
    std::string name;
    std::vector<std::size_t> lines;
  };
  struct FoundKey {
    bool nameOnly = false;       // a line without "=", which has no value
    std::string_view value;
    std::size_t valueBegin = 0;  // text offsets
    std::size_t nameEnd = 0;
    std::size_t lineEnd = 0;
  };

  std::string owned;         // the bytes, unless the caller keeps them
  std::string_view raw;      // the file's bytes as on disk
  std::string_view rawText;  // raw less a stray last byte of a UTF-16 file, which stays last
  Encoding encoding = Encoding::Ansi;
  std::size_t bomSize = 0;
  bool asciiUtf8 = false;  // a UTF-8 file of ASCII alone, read without decoding
  std::string decoded;                                       // for a file with a byte-order mark
  std::string_view text;                                     // what the rules see
  std::vector<std::pair<std::size_t, std::size_t>> anchors;  // (text offset, raw offset)
  std::shared_ptr<const ProfileNames::Impl> expected;  // null: none
  const ExpectedNames* expectedSections = &NoNames().sections;
  const ExpectedNames* expectedKeys = &NoNames().keys;
  // The first header of each expected section (kNone: none), and every
  // header; each made on first need.
  mutable std::optional<std::vector<std::size_t>> expectedHeaders;
  mutable std::unique_ptr<NameIndex> headers;

  mutable ByName<SectionState> sections;  // filled on use
  mutable std::vector<SectionState*> expectedStates;  // by the expected section's number, once found
  // The two used last, by the name they are kept under.
  mutable std::array<std::pair<std::string_view, SectionState*>, 2> recent{};
  std::deque<NewLine> newLines;
  std::map<std::size_t, std::vector<std::size_t>> insertions;  // raw offset -> new lines, in order
  std::map<std::size_t, Rewrite> rewrites;                     // raw offset -> rewritten tail
  std::vector<AddedSection> addedSections;

  explicit Impl(std::string bytes) : owned(std::move(bytes)), raw(owned) { Decode(); }
  explicit Impl(std::string_view borrowed) : raw(borrowed) { Decode(); }

  void Expect(const std::shared_ptr<const ProfileNames::Impl>& names) {
    if (expectedHeaders || headers || !sections.empty()) {
      throw std::logic_error("names expected after the first read or write");
    }
    expected = names;
    expectedSections = &expected->sections;
    expectedKeys = &expected->keys;
  }

  void Decode() {
    if (raw.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("profile too large");
    rawText = raw;
    const ByteOrderMark mark = DetectByteOrderMark(raw);
    encoding = mark.encoding;
    bomSize = mark.size;
    if (encoding == Encoding::Ansi) {
      text = raw;
      return;
    }
    if (encoding == Encoding::Utf8 && IsAscii(raw.substr(bomSize))) {
      // ASCII is its own UTF-8 and Windows-1252: the rules read the bytes as they are.
      asciiUtf8 = true;
      text = raw.substr(bomSize);
      return;
    }
    if (encoding != Encoding::Utf8 && (raw.size() - bomSize) % 2 != 0) {
      rawText.remove_suffix(1);
    }
    // Every character decodes on its own, so a raw offset can be found again by
    // decoding forward from the nearest anchor.
    constexpr std::size_t kAnchorEvery = 1024;
    decoded.reserve(encoding == Encoding::Utf8 ? raw.size() : raw.size() / 2);
    // A word of ASCII alone: these bits are clear in it, and it holds that many characters.
    const std::uint64_t nonAscii = encoding == Encoding::Utf8      ? detail::kHighs
                                   : encoding == Encoding::Utf16Le ? 0xFF80FF80FF80FF80ull
                                                                   : 0x80FF80FF80FF80FFull;
    const std::size_t perWord = encoding == Encoding::Utf8 ? 8 : 4;
    const unsigned lowByte = encoding == Encoding::Utf16Be ? 8 : 0;
    for (std::size_t pos = bomSize; pos < rawText.size();) {
      if (decoded.size() % kAnchorEvery == 0) anchors.emplace_back(decoded.size(), pos);
      if (pos + 8 <= rawText.size() && decoded.size() % kAnchorEvery + perWord <= kAnchorEvery) {
        // A run of ASCII a word at a time, never past the next anchor.
        const std::uint64_t word = detail::LoadWord(rawText.data() + pos);
        if ((word & nonAscii) == 0) {
          char chars[8];
          for (std::size_t i = 0; i < perWord; ++i) {
            chars[i] = static_cast<char>(perWord == 8 ? word >> (8 * i) : word >> (16 * i + lowByte));
          }
          decoded.append(chars, perWord);
          pos += 8;
          continue;
        }
      }
      const Decoded d = DecodeOne(rawText, pos, encoding);
      decoded += d.byte;
      pos += d.width;
    }
    if (anchors.empty()) anchors.emplace_back(0, bomSize);
    text = decoded;
  }

  struct Header {
    Line line;
    std::string_view name;
  };

  // A header is a line whose first non-blank byte is "[", so only the "[" are
  // visited: each one preceded by nothing but blanks since a line break (or
  // the start) begins a line that may be a header. Whether there is a header
  // line from `from` on, and then the first of them in `header` (filled in
  // place: it is read again at once, millions of times for a file of tiny
  // sections).
  bool NextHeader(std::size_t from, Header& header) const {
    auto found = [&header](const ScannedLine& scanned) {
      if (scanned.parsed.kind != LineKind::Header) return false;
      header.line = scanned.line;
      header.name = scanned.parsed.name;
      return true;
    };
    // Past the breaks first: in a file of tiny sections the next one starts there.
    while (from < text.size() && IsBreak(text[from])) ++from;
    if (from < text.size() && text[from] == '[' && (from == 0 || IsBreak(text[from - 1]))) {
      const ScannedLine scanned = ScanHeaderLine(text, from);
      if (found(scanned)) return true;
      from = scanned.line.end;
    }
    auto open = text.find('[', from);
    while (open != std::string_view::npos) {
      std::size_t begin = open;
      while (begin > 0 && IsBlank(text[begin - 1]) && !IsBreak(text[begin - 1])) --begin;
      if (begin > 0 && !IsBreak(text[begin - 1])) {
        open = text.find('[', open + 1);
        continue;
      }
      const ScannedLine scanned = begin == open ? ScanHeaderLine(text, begin) : ScanLine(text, begin);
      if (found(scanned)) return true;
      open = text.find('[', scanned.line.end);
    }
    return false;
  }

  // add(name, offset, true) for each header line in file order, less copies
  // of a header right after it: only the first of a name is ever found.
  template <typename Add>
  void ForEachHeader(Add add) const {
    LineBefore before;
    Header header;
    for (bool more = NextHeader(0, header); more;) {
      add(header.name, header.line.begin, true);
      const Line& line = header.line;
      const std::size_t following = FollowingLine(text, line);
      before.Set(text, line.begin, following, WordAt(text, line.begin));
      std::size_t end = line.end;
      for (std::size_t pos = following; pos < text.size() && before.RepeatsAt(text, pos, WordAt(text, pos));
           pos += before.Size()) {
        end = pos + (line.end - line.begin);
      }
      more = NextHeader(end, header);
    }
  }

  // The first header of each expected section, in one pass that ends when
  // all are found.
  void FindExpectedHeaders() const {
    std::vector<std::size_t>& first = expectedHeaders.emplace(expectedSections->Count(), kNone);
    const char* const readable = text.data() + text.size();
    std::size_t found = 0;
    std::uint64_t lineBefore = 0;  // the line before and its first break, when within a word
    std::uint64_t maskBefore = 0;  // 0: none
    ForEachLineThatMayBeHeader(text, [&](std::size_t begin) {
      // A copy of the line before, in a file of one tiny section over and over.
      const bool wordFits = begin + 8 <= text.size();
      const std::uint64_t word = wordFits ? detail::LoadWord(text.data() + begin) : 0;
      if (wordFits && maskBefore != 0 && (word & maskBefore) == lineBefore) return true;
      const ScannedLine scanned = text[begin] == '[' ? ScanHeaderLine(text, begin) : ScanLine(text, begin);
      const std::size_t size = scanned.line.end + 1 - begin;
      maskBefore = wordFits && scanned.line.end < text.size() && size <= 8
                       ? (size == 8 ? ~std::uint64_t{0} : detail::LowBytes(size))
                       : 0;
      lineBefore = word & maskBefore;
      if (scanned.parsed.kind != LineKind::Header) return true;
      const std::size_t id = expectedSections->Find(scanned.parsed.name, readable);
      if (id == kNone || first[id] != kNone) return true;
      first[id] = begin;
      return ++found < first.size();
    });
  }

  // Calls visit(offset) for each header line that may be of this name, in
  // file order, until it returns true.
  template <typename Visit>
  void ForHeaderCandidates(std::string_view name, Visit visit) const {
    if (expectedSections->Active()) {
      if (const std::size_t id = expectedSections->Find(name); id != kNone) {
        if (!expectedHeaders) FindExpectedHeaders();
        if ((*expectedHeaders)[id] != kNone) visit((*expectedHeaders)[id]);
        return;
      }
    }
    if (!headers) {
      headers = std::make_unique<NameIndex>();
      headers->Build(text, [this](const auto& add) { ForEachHeader(add); });
    }
    headers->ForCandidates(name, visit);
  }

  // The break of new lines: LF when the file has LF and no CR, else CR LF.
  std::string_view NewLineBreak() const {
    return text.find('\n') != std::string_view::npos && text.find('\r') == std::string_view::npos ? "\n"
                                                                                                   : "\r\n";
  }

  std::size_t RawOffset(std::size_t textOffset) const {
    if (encoding == Encoding::Ansi) return textOffset;
    if (asciiUtf8) return textOffset + bomSize;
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

  // Whether the file's bytes hold this text, in the file's encoding.
  bool Holds(std::string_view stored, std::string_view text1252) const {
    return encoding == Encoding::Ansi ? stored == text1252 : stored == Encoded(text1252);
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
    // A scheme's reads and writes take turns between its two sections.
    for (const auto& [known, state] : recent) {
      if (state != nullptr && EqualFolded(known, name)) return state;
    }
    auto* const entry = SectionEntry(name);
    if (entry == nullptr) return nullptr;
    recent[1] = recent[0];
    recent[0] = {entry->first, &entry->second};
    return &entry->second;
  }

  ByName<SectionState>::value_type* SectionEntry(std::string_view name) const {
    if (const auto it = sections.find(name); it != sections.end()) return &*it;
    std::optional<Line> header;
    ForHeaderCandidates(name, [&](std::size_t begin) {
      const auto [line, parsed] = ScanLine(text, begin);
      if (EqualFolded(parsed.name, name)) header = line;
      return header.has_value();
    });
    if (!header) return nullptr;

    SectionState state;
    state.first = FollowingLine(text, *header);
    Header next;
    state.end = NextHeader(state.first, next) ? next.line.begin : text.size();
    if (expectedKeys->Active()) {
      // Only the lines of the expected keys are kept; a file of millions of
      // other names costs one pass and no index of them.
      KeepExpectedKeys(state);
      state.insertAt = AfterLastLine(state, header->next);  // the header counts as a non-blank line
    } else {
      state.insertAt = IndexKeys(state, header->next);  // the header counts as a non-blank line
    }
    return &*sections.emplace(std::string(name), std::move(state)).first;
  }

  // Fills state.expected from the section's body in one pass, which ends
  // once every expected key has its line.
  void KeepExpectedKeys(SectionState& state) const {
    const std::size_t names = expectedKeys->Count();
    state.expected.resize(names);
    const std::string_view section = text.substr(0, state.end);
    const char* const readable = section.data() + section.size();
    std::size_t keysFound = 0;
    std::size_t namesFound = 0;    // with a first line
    std::uint64_t lineBefore = 0;  // a line of at most 8 bytes, breaks left out, and its size
    std::size_t sizeBefore = 0;
    // Inline in the loop over the lines: most of them end at its first test.
    ForEachLineSpan(section, state.first, expectedKeys->Shortest(), [&](std::size_t begin, std::size_t end)
                                                                       __attribute__((always_inline)) {
      // A line that cannot hold an expected name is passed over unread.
      const std::size_t size = end - begin;
      if (!expectedKeys->MayHoldName(section[begin], size)) return true;
      // Once every name has its first line, only key lines count.
      const bool keysOnly = namesFound == names;
      std::size_t id = kNone;
      bool isKey = false;
      if (size <= 8 && begin + 8 <= section.size()) {
        const std::uint64_t loaded = detail::LoadWord(section.data() + begin);
        const std::uint64_t word = loaded & (size == 8 ? ~std::uint64_t{0} : detail::LowBytes(size));
        // So is a copy of the line before, which adds nothing to what it gave.
        if (size == sizeBefore && word == lineBefore) return true;
        lineBefore = word;
        sizeBefore = size;
        const std::uint64_t inLine = detail::kHighs >> (8 * (8 - size));
        const std::uint64_t equals = detail::BytesOf(loaded, '=') & inLine;
        if (keysOnly && equals == 0) return true;
        // A name alone on its line, with no blank at either end, is the line itself.
        const char head = section[begin];
        const char last = section[end - 1];
        if (((equals | detail::BytesOf(loaded, '\0')) & inLine) == 0 && head != '[' && !IsBlank(head) &&
            !IsBlank(last)) {
          id = expectedKeys->FindShort(word, size, section.substr(begin, size));
          if (id == kNone) return true;
        }
      } else {
        sizeBefore = 0;
        if (keysOnly && std::memchr(section.data() + begin, '=', size) == nullptr) return true;
      }
      std::size_t nameEnd = end;
      std::size_t equals = kNone;
      if (id == kNone && begin + 8 <= section.size()) {
        // "name=" within the first word, the name without a blank, control
        // byte or NUL: the key is the bytes before "=". (A line that starts
        // with "[" and holds "]" is a header, never in a section's body.)
        const std::uint64_t word = detail::LoadWord(section.data() + begin);
        if (const std::uint64_t eq = detail::Exactly(word, '='); eq != 0) {
          const auto at = static_cast<std::size_t>(std::countr_zero(eq)) / 8;
          if (at > 0 && at < size && (detail::BytesBelow(word, 0x21) & detail::LowBytes(at)) == 0) {
            id = expectedKeys->FindShort(word & detail::LowBytes(at), at, section.substr(begin, at));
            if (id == kNone) return true;
            isKey = true;
            nameEnd = equals = begin + at;
          }
        }
      }
      if (id == kNone) {
        std::string_view key;
        if (!NameOfLine(section, begin, end, key, isKey)) return true;
        id = expectedKeys->Find(key, readable);
        if (id == kNone) return true;
        nameEnd = static_cast<std::size_t>(key.data() + key.size() - section.data());
        if (isKey) equals = section.find('=', nameEnd);
      }
      FirstLines& lines = state.expected[id];
      if (!lines.Takes(isKey)) return true;
      KeptLine kept{static_cast<std::uint32_t>(nameEnd), static_cast<std::uint32_t>(end), 0, 0, isKey};
      if (isKey) {
        const std::string_view value = ValueOfKeyLine(section, equals, end);
        kept.valueBegin = static_cast<std::uint32_t>(value.data() - section.data());
        kept.valueSize = static_cast<std::uint32_t>(value.size());
      }
      const bool keySeen = lines.keySeen;
      const bool seen = lines.count != 0;
      lines.Add(kept);
      if (!seen) ++namesFound;
      // Once every expected key has its line, no later line is ever found.
      return !(lines.keySeen && !keySeen && ++keysFound == names);
    });
  }

  // Where the section's new keys go: after its last non-blank line, found
  // from the end, or else at insertAt.
  std::size_t AfterLastLine(const SectionState& state, std::size_t insertAt) const {
    const std::string_view section = text.substr(0, state.end);
    std::size_t end = state.end;
    while (end > state.first) {
      while (end > state.first && IsBreak(section[end - 1])) --end;
      if (end == state.first) break;
      const std::size_t begin = LineStartBefore(section, state.first, end);
      const KeyLine line = ScanKeyLine(section, begin);
      if (line.kind != LineKind::Blank) return line.next;
      end = begin;
    }
    return insertAt;
  }

  // Makes the index of every key and name-only line of the section's body;
  // returns where its new keys go, after its last non-blank line or else at
  // insertAt.
  std::size_t IndexKeys(const SectionState& state, std::size_t insertAt) const {
    state.keys = std::make_unique<NameIndex>();
    state.keys->Build(text.substr(state.first, state.end - state.first), [&](const auto& add) {
      insertAt = ScanBody(state, insertAt, add);
    });
    return insertAt;
  }

  // add(name, offset, isKey) for each key and name-only line of the body that
  // a lookup may find first, in file order, leaving out copies of short
  // lines seen before; returns where the section's new keys go, after its
  // last non-blank line or else at insertAt.
  template <typename Add>
  std::size_t ScanBody(const SectionState& state, std::size_t insertAt, Add add) const {
    const std::string_view section = text.substr(0, state.end);
    KeyLine line;
    LineBefore before;
    SeenLines seen;
    seen.Start(state.end - state.first);
    for (std::size_t pos = state.first; pos < section.size();) {
      // A copy of an earlier line, breaks and all, is read as that line was
      // and adds nothing to the index: a later line of a name and kind is
      // never found first.
      const std::uint64_t word = WordAt(section, pos);
      if (before.RepeatsAt(section, pos, word)) {
        if (line.kind != LineKind::Blank) insertAt = pos + (line.next - before.Begin());
        pos += before.Size();
        continue;
      }
      SeenLines::Short shortLine;
      if (seen.Active() && (shortLine = SeenLines::At(section, pos, word)).key != 0) {
        if (const auto nonBlank = seen.Seen(shortLine)) {
          if (*nonBlank) insertAt = pos + shortLine.next;
          pos += shortLine.size;
          continue;
        }
      }
      if (!ScanShortNameLine(section, pos, word, line)) line = ScanKeyLineInFull(section, pos);
      if (shortLine.key != 0) seen.Remember(shortLine, line.kind != LineKind::Blank);
      before.Set(section, pos, line.following, word);
      if (line.kind != LineKind::Blank) {
        insertAt = line.next;
        if (line.kind != LineKind::Header) add(line.name, pos, line.kind == LineKind::Key);
      }
      pos = line.following;
    }
    return insertAt;
  }

  enum class Lookup { Keys, KeysAndNameOnly };

  // FindKey of the expected key of that number, from the lines the section kept.
  std::optional<FoundKey> KeptKey(const SectionState& section, std::size_t id, Lookup lookup) const {
    if (section.added != kNone) return std::nullopt;
    const FirstLines& lines = section.expected[id];
    for (std::uint8_t i = 0; i < lines.count; ++i) {
      const KeptLine& line = lines.lines[i];
      if (!line.isKey && lookup == Lookup::Keys) continue;
      return FoundKey{!line.isKey, {text.data() + line.valueBegin, line.valueSize},
                      line.isKey ? line.valueBegin : line.nameEnd, line.nameEnd, line.lineEnd};
    }
    return std::nullopt;
  }

  // The expected section of that number, or null while there is none.
  SectionState* ExpectedSection(std::size_t id) const {
    if (expectedStates.empty()) expectedStates.assign(expectedSections->Count(), nullptr);
    // Only a section found is kept: a write may yet make a missing one.
    SectionState*& state = expectedStates[id];
    if (state == nullptr) state = Section(expectedSections->Name(id));
    return state;
  }

  // The numbers of a key's section and name, which must be expected.
  std::pair<std::size_t, std::size_t> Ids(ProfileNames::Key key) const {
    if (!expected) throw std::logic_error("a key by place in a document told no names");
    return {expectedSections->At(key.section), expectedKeys->At(key.key)};
  }

  // The first original line of that name in the section: a key line, or with
  // KeysAndNameOnly also a line without "=".
  std::optional<FoundKey> FindKey(const SectionState& section, std::string_view name, Lookup lookup) const {
    if (section.added != kNone) return std::nullopt;  // a section of this document's own has no original lines
    // Names are expected before any section is made, so a section made since holds their lines.
    if (expectedKeys->Active()) {
      if (const std::size_t id = expectedKeys->Find(name); id != kNone) return KeptKey(section, id, lookup);
    }
    if (!section.keys) IndexKeys(section, 0);
    std::optional<FoundKey> found;
    section.keys->ForCandidates(name, [&](std::size_t begin) {
      const auto [line, parsed] = ScanLine(text, begin);
      if (!EqualFolded(parsed.name, name)) return false;
      if (parsed.kind == LineKind::NameOnly) {
        if (lookup == Lookup::Keys) return false;
        found = FoundKey{true, {}, parsed.nameEnd, parsed.nameEnd, line.end};
      } else {
        const auto valueBegin = static_cast<std::size_t>(parsed.value.data() - text.data());
        found = FoundKey{false, parsed.value, valueBegin, parsed.nameEnd, line.end};
      }
      return true;
    });
    return found;
  }

  std::string& WrittenValue(const Written& w) {
    return w.newLine != kNone ? newLines[w.newLine].value : rewrites[w.rewrite].value;
  }
  const std::string& WrittenValue(const Written& w) const {
    return w.newLine != kNone ? newLines[w.newLine].value : rewrites.at(w.rewrite).value;
  }

  // The key's value, or nothing when the section or key is missing.
  std::optional<std::string_view> Read(std::string_view section, std::string_view key) const {
    const std::string_view k = Trim(CutAtNul(key));
    if (const SectionState* s = Section(Trim(CutAtNul(section)))) {
      // A load reads before anything is written: no hash of the name for an empty map.
      if (const auto w = s->written.empty() ? s->written.end() : s->written.find(k); w != s->written.end()) {
        return Clip(Unquote(Trim(WrittenValue(w->second))));
      }
      if (const auto found = FindKey(*s, k, Lookup::Keys)) return Clip(Unquote(found->value));
    }
    return std::nullopt;
  }

  std::optional<std::string_view> Read(ProfileNames::Key key) const {
    const auto [sectionId, keyId] = Ids(key);
    const SectionState* s = ExpectedSection(sectionId);
    if (s == nullptr) return std::nullopt;
    // What this document wrote is kept by name.
    if (!s->written.empty()) return Read(expectedSections->NameAt(key.section), expectedKeys->NameAt(key.key));
    if (const auto found = KeptKey(*s, keyId, Lookup::Keys)) return Clip(Unquote(found->value));
    return std::nullopt;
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
    const std::string_view v = TrimLeft(CutAtNul(value));  // copied only where it is kept

    SectionState* s = Section(sec);
    if (s == nullptr) {
      addedSections.push_back({std::string(sec), {}});
      s = &sections.emplace(std::string(sec), SectionState{}).first->second;
      s->added = addedSections.size() - 1;
      AddLine(*s, k, std::string(v));
      return true;
    }
    if (const auto w = s->written.empty() ? s->written.end() : s->written.find(k); w != s->written.end()) {
      std::string& current = WrittenValue(w->second);
      // The value as a later read of the file sees it, or the very same bytes.
      if (Trim(current) == v || current == v) return false;
      current = v;
      return true;
    }
    return WriteOriginal(*s, k, v, FindKey(*s, k, Lookup::KeysAndNameOnly));
  }

  bool Write(ProfileNames::Key key, std::string_view value) {
    const auto [sectionId, keyId] = Ids(key);
    SectionState* s = ExpectedSection(sectionId);
    if (s == nullptr || !s->written.empty()) {
      return Write(expectedSections->NameAt(key.section), expectedKeys->NameAt(key.key), value);
    }
    return WriteOriginal(*s, expectedKeys->NameAt(key.key), TrimLeft(CutAtNul(value)),
                         KeptKey(*s, keyId, Lookup::KeysAndNameOnly));
  }

  // A write of a key that this document has not written yet, found (or not)
  // among the section's original lines.
  bool WriteOriginal(SectionState& s, std::string_view k, std::string_view v, const std::optional<FoundKey>& found) {
    // A line without "=" before the key's line becomes the key's line: a
    // reader that takes it for the key finds it first, and then finds the value.
    if (found) {
      const std::size_t rawStart = RawOffset(found->nameEnd);
      const std::size_t rawEnd = RawOffset(found->lineEnd);
      if (!found->nameOnly) {
        // Compared as stored, so that a character Windows-1252 lacks is no "?" here.
        const std::size_t valueBegin = RawOffset(found->valueBegin);
        const std::size_t valueEnd = RawOffset(found->valueBegin + found->value.size());
        const std::string_view stored = raw.substr(valueBegin, valueEnd - valueBegin);
        const std::string_view tail = raw.substr(rawStart, rawEnd - rawStart);
        if (Holds(stored, v) || Holds(tail, "=" + std::string(v))) return false;
      }
      // Indentation and the name's spelling stay; "=value" replaces the rest of the line.
      rewrites[rawStart] = Rewrite{rawEnd, std::string(v)};
      s.written.emplace(std::string(k), Written{kNone, rawStart});
      return true;
    }
    AddLine(s, k, std::string(v));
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
      out.append(raw.substr(pos, end - pos));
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
      // On a tie the rewrite goes first: only a last line that is all name and
      // has no break ends where the lines after it are inserted.
      if (ins != insertions.end() && (rew == rewrites.end() || ins->first < rew->first)) {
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
ProfileDocument::ProfileDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ProfileDocument ProfileDocument::Over(std::string_view fileBytes) {
  return ProfileDocument(std::make_unique<Impl>(fileBytes));
}
ProfileDocument::~ProfileDocument() = default;
ProfileDocument::ProfileDocument(ProfileDocument&&) noexcept = default;
ProfileDocument& ProfileDocument::operator=(ProfileDocument&&) noexcept = default;

void ProfileDocument::Expect(const ProfileNames& names) { impl_->Expect(names.impl_); }

void ProfileDocument::Expect(std::span<const std::string_view> sections, std::span<const std::string_view> keys) {
  Expect(ProfileNames(sections, keys));
}

std::string ProfileDocument::ReadString(std::string_view section, std::string_view key,
                                        std::string_view defaultValue) const {
  const std::optional<std::string_view> value = impl_->Read(section, key);
  return value ? std::string(*value) : DefaultText(defaultValue);
}

std::string ProfileDocument::ReadString(std::string_view section, std::string_view key,
                                        const std::function<std::string()>& makeDefault) const {
  const std::optional<std::string_view> value = impl_->Read(section, key);
  return value ? std::string(*value) : DefaultText(makeDefault());
}

std::optional<std::string_view> ProfileDocument::Value(std::string_view section, std::string_view key) const {
  return impl_->Read(section, key);
}

std::optional<std::string_view> ProfileDocument::Value(ProfileNames::Key key) const { return impl_->Read(key); }

bool ProfileDocument::WriteString(ProfileNames::Key key, std::string_view value) {
  return impl_->Write(key, value);
}

bool ProfileDocument::WriteString(std::string_view section, std::string_view key,
                                  std::string_view value) {
  return impl_->Write(section, key, value);
}

std::string ProfileDocument::Bytes() const { return impl_->Serialize(); }

}  // namespace scheme
