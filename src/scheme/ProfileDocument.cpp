#include "scheme/ProfileDocument.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <numeric>
#include <optional>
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

struct ProfileDocument::Impl {
  // A key this document wrote: either a line of its own or a rewritten original line.
  struct Written {
    std::size_t newLine = kNone;  // index into newLines
    std::size_t rewrite = kNone;  // raw offset of its entry in rewrites
  };
  struct SectionState {
    NameIndex keys;                   // the section's original key and name-only lines
    std::size_t insertAt = 0;         // text offset after its last non-blank line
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
  std::string decoded;                                       // for a file with a byte-order mark
  std::string_view text;                                     // what the rules see
  std::vector<std::pair<std::size_t, std::size_t>> anchors;  // (text offset, raw offset)
  NameIndex headers;

  mutable ByName<SectionState> sections;  // filled on use
  // The two used last, by the name they are kept under.
  mutable std::array<std::pair<std::string_view, SectionState*>, 2> recent{};
  std::deque<NewLine> newLines;
  std::map<std::size_t, std::vector<std::size_t>> insertions;  // raw offset -> new lines, in order
  std::map<std::size_t, Rewrite> rewrites;                     // raw offset -> rewritten tail
  std::vector<AddedSection> addedSections;

  explicit Impl(std::string bytes) : owned(std::move(bytes)), raw(owned) {
    Decode();
    IndexHeaders();
  }
  explicit Impl(std::string_view borrowed) : raw(borrowed) {
    Decode();
    IndexHeaders();
  }

  void Decode() {
    rawText = raw;
    const ByteOrderMark mark = DetectByteOrderMark(raw);
    encoding = mark.encoding;
    bomSize = mark.size;
    if (encoding == Encoding::Ansi) {
      text = raw;
      return;
    }
    if (encoding != Encoding::Utf8 && (raw.size() - bomSize) % 2 != 0) {
      rawText.remove_suffix(1);
    }
    // Every character decodes on its own, so a raw offset can be found again by
    // decoding forward from the nearest anchor.
    constexpr std::size_t kAnchorEvery = 1024;
    decoded.reserve(encoding == Encoding::Utf8 ? raw.size() : raw.size() / 2);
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
      const auto [line, parsed] = ScanLine(text, begin);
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
    headers.ForCandidates(name, [&](std::size_t begin) {
      const auto [line, parsed] = ScanLine(text, begin);
      if (EqualFolded(parsed.name, name)) header = line;
      return header.has_value();
    });
    if (!header) return nullptr;

    SectionState state;
    Line last = *header;  // the header counts as a non-blank line of its section
    ForEachLine(text, FollowingLine(text, *header), [&](const Line& line, const ParsedLine& parsed) {
      if (parsed.kind == LineKind::Header) return false;
      if (parsed.kind != LineKind::Blank) last = line;
      if (parsed.kind == LineKind::Key || parsed.kind == LineKind::NameOnly) {
        state.keys.Add(parsed.name, line.begin);
      }
      return true;
    });
    state.keys.Finish();
    state.insertAt = last.next;
    return &*sections.emplace(std::string(name), std::move(state)).first;
  }

  enum class Lookup { Keys, KeysAndNameOnly };

  // The first original line of that name in the section: a key line, or with
  // KeysAndNameOnly also a line without "=".
  std::optional<FoundKey> FindKey(const SectionState& section, std::string_view name, Lookup lookup) const {
    std::optional<FoundKey> found;
    section.keys.ForCandidates(name, [&](std::size_t begin) {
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
  std::optional<std::string> Read(std::string_view section, std::string_view key) const {
    const std::string_view k = Trim(CutAtNul(key));
    if (const SectionState* s = Section(Trim(CutAtNul(section)))) {
      if (const auto w = s->written.find(k); w != s->written.end()) {
        return Clip(Unquote(Trim(WrittenValue(w->second))));
      }
      if (const auto found = FindKey(*s, k, Lookup::Keys)) return Clip(Unquote(found->value));
    }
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
    if (const auto w = s->written.find(k); w != s->written.end()) {
      std::string& current = WrittenValue(w->second);
      // The value as a later read of the file sees it, or the very same bytes.
      if (Trim(current) == v || current == v) return false;
      current = v;
      return true;
    }
    // A line without "=" before the key's line becomes the key's line: a
    // reader that takes it for the key finds it first, and then finds the value.
    if (const auto found = FindKey(*s, k, Lookup::KeysAndNameOnly)) {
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
      s->written.emplace(std::string(k), Written{kNone, rawStart});
      return true;
    }
    AddLine(*s, k, std::string(v));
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

std::string ProfileDocument::ReadString(std::string_view section, std::string_view key,
                                        std::string_view defaultValue) const {
  std::optional<std::string> value = impl_->Read(section, key);
  return value ? std::move(*value) : DefaultText(defaultValue);
}

std::string ProfileDocument::ReadString(std::string_view section, std::string_view key,
                                        const std::function<std::string()>& makeDefault) const {
  std::optional<std::string> value = impl_->Read(section, key);
  return value ? std::move(*value) : DefaultText(makeDefault());
}

bool ProfileDocument::WriteString(std::string_view section, std::string_view key,
                                  std::string_view value) {
  return impl_->Write(section, key, value);
}

std::string ProfileDocument::Bytes() const { return impl_->Serialize(); }

}  // namespace scheme
