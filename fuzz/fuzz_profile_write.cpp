// The profile writer: a file's bytes, then a sequence of writes.
//
// The input's last bytes decode to the writes and the bytes before them are
// the file, so any profile file serves as a seed. Names are letters and digits,
// taken from the program, from the file itself (to hit keys it holds) or made
// up, in any mix of case. Most values are of a plain alphabet, for which the
// outcome is exact: a read returns the value as written, cut to 1023 bytes.
// The others hold any byte but NUL and line breaks; for those a read must
// only agree before and after the file is read back from its bytes.
//
// After every write, checked against a model of all writes so far:
// - each key written reads back its value, from the document and from a new
//   document over its bytes, so earlier writes survive later ones;
// - WriteString reports a change exactly when the bytes changed;
// - every line of the original file that is no key line of a written name
//   (nor a line without "=" of one) is still there, byte for byte and in
//   order (for a file without a byte-order mark, whose lines are re-encoded);
// - in a file without a byte-order mark, each key written reads the same to a
//   reader that takes a line without "=" for a key without a value.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "scheme/ProfileDocument.h"

namespace {

constexpr std::size_t kMaxRead = 1023;
constexpr std::string_view kNameAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kValueAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,.-";
// Never the result of a read of a written key.
constexpr std::string_view kMissing = "\x01missing";

bool IsNameChar(char c) { return kNameAlphabet.find(c) != std::string_view::npos; }
bool IsName(std::string_view s) {
  if (s.empty() || s.size() > 32) return false;
  for (const char c : s) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Fold(c);
  return out;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1A';
}
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool HasByteOrderMark(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
         bytes.starts_with("\xFE\xFF");
}

// The lines of a file: the runs of bytes between line breaks.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos <= bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    if (end > pos) lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// The name before the first "=" of a line, trimmed, as far as the line's first NUL.
std::string_view KeyNameOf(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  const auto eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
}

// The same for a line with or without "=": a line without one is all name.
std::string_view AnyNameOf(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  return Trim(line.substr(0, line.find('=')));
}

// A read by the profile rules, except that a line without "=" is a key without
// a value: found like any other, read as missing. For a file without a mark.
std::string ReadTakingNameOnlyLinesAsKeys(std::string_view bytes, std::string_view section,
                                          std::string_view key) {
  bool inSection = false;
  for (std::string_view line : Lines(bytes)) {
    line = Trim(line.substr(0, line.find('\0')));
    if (line.empty()) continue;
    if (line.front() == '[' && line.find(']') != std::string_view::npos) {
      if (inSection) break;  // only the first section of the name counts
      inSection = Folded(Trim(line.substr(1, line.rfind(']') - 1))) == Folded(section);
      continue;
    }
    const auto eq = line.find('=');
    if (!inSection || Folded(Trim(line.substr(0, eq))) != Folded(key)) continue;
    if (eq == std::string_view::npos) return std::string(kMissing);
    std::string_view value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, kMaxRead));
  }
  return std::string(kMissing);
}

struct Names {
  std::vector<std::string> sections{"Colors", "HintData"};
  std::vector<std::string> keys{"Kether", "Path13", "Path32", "Malkuth"};
  std::vector<std::string> fileSections;
  std::vector<std::string> fileKeys;
};

void CollectFileNames(std::string_view bytes, Names& names) {
  for (const std::string_view line : Lines(bytes)) {
    const std::string_view t = Trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      const std::string_view name = Trim(t.substr(1, t.size() - 2));
      if (IsName(name) && names.fileSections.size() < 16) names.fileSections.emplace_back(name);
    } else if (const std::string_view key = KeyNameOf(line); IsName(key)) {
      if (names.fileKeys.size() < 16) names.fileKeys.emplace_back(key);
    }
  }
}

std::string MadeUpName(FuzzedDataProvider& in) {
  std::string name(in.ConsumeIntegralInRange<std::size_t>(1, 6), 'a');
  for (char& c : name) c = in.PickValueInArray({'a', 'b', 'K', 'x', '1', 'Z'});
  return name;
}

std::string PickName(FuzzedDataProvider& in, const std::vector<std::string>& program,
                     const std::vector<std::string>& fromFile) {
  std::string name;
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: name = program[in.ConsumeIntegralInRange<std::size_t>(0, program.size() - 1)]; break;
    case 1:
      if (!fromFile.empty()) {
        name = fromFile[in.ConsumeIntegralInRange<std::size_t>(0, fromFile.size() - 1)];
        break;
      }
      [[fallthrough]];
    default: name = MadeUpName(in); break;
  }
  // Names match without regard to the case of ASCII letters.
  const auto flips = in.ConsumeIntegral<std::uint8_t>();
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
    const char c = name[i];
    if ((flips >> i & 1) == 0) continue;
    if (c >= 'a' && c <= 'z') name[i] = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') name[i] = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

struct Value {
  std::string text;
  bool plain = true;  // of kValueAlphabet, no blank at either end
};

Value MakeValue(FuzzedDataProvider& in) {
  Value v;
  v.plain = in.ConsumeIntegralInRange(0, 3) != 0;
  std::string piece(in.ConsumeIntegralInRange<std::size_t>(0, 24), ' ');
  for (char& c : piece) {
    const auto b = in.ConsumeIntegral<std::uint8_t>();
    c = v.plain ? kValueAlphabet[b % kValueAlphabet.size()] : static_cast<char>(b);
    if (c == '\0' || c == '\r' || c == '\n') c = 'x';
  }
  // Now and then a value around the limit of a read.
  std::size_t length = piece.size();
  if (!piece.empty() && in.ConsumeIntegralInRange(0, 7) == 0) {
    length = in.ConsumeIntegralInRange<std::size_t>(kMaxRead - 8, kMaxRead + 40);
  }
  while (v.text.size() < length) v.text += piece;
  v.text.resize(length);
  if (v.plain) v.text = std::string(Trim(v.text));
  return v;
}

struct Write {
  std::string section;
  std::string key;
  Value value;
};

// Key of the model: both names folded.
using ModelKey = std::pair<std::string, std::string>;

struct Expected {
  Write write;
  std::string read;  // what a read must return
};

void CheckModel(const scheme::ProfileDocument& document, const std::map<ModelKey, Expected>& model,
                bool checkOtherLookup) {
  const std::string bytes = document.Bytes();
  const scheme::ProfileDocument reread(bytes);
  for (const auto& [key, expected] : model) {
    const Write& w = expected.write;
    FUZZ_CHECK_TEXT(document.ReadString(w.section, w.key, kMissing), expected.read);
    FUZZ_CHECK_TEXT(reread.ReadString(w.section, w.key, kMissing), expected.read);
    if (checkOtherLookup) FUZZ_CHECK_TEXT(ReadTakingNameOnlyLinesAsKeys(bytes, w.section, w.key), expected.read);
  }
}

// Every original line that is no key line of a written name, in order, among the lines now.
void CheckLinesKept(const std::vector<std::string_view>& originalLines,
                    const std::map<std::string, bool>& writtenKeys, std::string_view bytes) {
  const std::vector<std::string_view> now = Lines(bytes);
  std::size_t at = 0;
  for (const std::string_view line : originalLines) {
    const std::string_view key = AnyNameOf(line);
    if (!key.empty() && writtenKeys.contains(Folded(key))) continue;
    while (at < now.size() && now[at] != line) ++at;
    if (at == now.size()) {
      fuzz::PrintEscaped("lost line", line);
      fuzz::PrintEscaped("file now", bytes);
      FUZZ_CHECK(!"an untouched line survives");
    }
    ++at;
  }
}

// The input being run, decoded, for the report of a broken property.
const std::string* currentFile = nullptr;
const std::vector<Write>* currentWrites = nullptr;

void DescribeInput() {
  fuzz::PrintEscaped("file", *currentFile);
  for (const Write& w : *currentWrites) {
    std::fprintf(stderr, "  write [%s] %s=", w.section.c_str(), w.key.c_str());
    fuzz::PrintEscaped(w.value.plain ? "plain value" : "any value", w.value.text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);

  // Integers come from the end of the input, so the writes are decoded first
  // and the file is what is left at the front.
  std::vector<Write> writes(in.ConsumeIntegralInRange<std::size_t>(1, 12));
  // Names and values draw on a tail of the input, kept back from the file.
  const std::size_t tail = std::min(in.remaining_bytes() / 2, 48 * writes.size());
  const std::string original = in.ConsumeBytesAsString(in.remaining_bytes() - tail);

  Names names;
  CollectFileNames(original, names);
  for (Write& w : writes) {
    w.section = PickName(in, names.sections, names.fileSections);
    w.key = PickName(in, names.keys, names.fileKeys);
    w.value = MakeValue(in);
  }

  currentFile = &original;
  currentWrites = &writes;
  fuzz::describeInput = DescribeInput;

  scheme::ProfileDocument document(original);
  // The same writes on a document told of every other written name.
  scheme::ProfileDocument expecting(original);
  {
    std::vector<std::string_view> sections;
    std::vector<std::string_view> keys;
    for (std::size_t i = 0; i < writes.size(); i += 2) {
      sections.push_back(writes[i].section);
      keys.push_back(writes[i].key);
    }
    expecting.Expect(sections, keys);
  }
  // And on one told of every written name, last write first, each write and
  // read by its places.
  scheme::ProfileDocument byPlace(original);
  {
    std::vector<std::string_view> sections;
    std::vector<std::string_view> keys;
    for (auto w = writes.rbegin(); w != writes.rend(); ++w) {
      sections.push_back(w->section);
      keys.push_back(w->key);
    }
    byPlace.Expect(scheme::ProfileNames(sections, keys));
  }
  std::size_t place = writes.size();
  const bool checkLines = !HasByteOrderMark(original);
  const std::vector<std::string_view> originalLines = Lines(original);
  std::map<ModelKey, Expected> model;
  std::map<std::string, bool> writtenKeys;

  std::string before = document.Bytes();
  for (const Write& w : writes) {
    const bool changed = document.WriteString(w.section, w.key, w.value.text);
    std::string after = document.Bytes();
    FUZZ_CHECK(changed == (after != before));
    FUZZ_CHECK(expecting.WriteString(w.section, w.key, w.value.text) == changed);
    FUZZ_CHECK(expecting.Bytes() == after);
    const scheme::ProfileNames::Key key{--place, place};
    FUZZ_CHECK(byPlace.WriteString(key, w.value.text) == changed);
    FUZZ_CHECK(byPlace.Bytes() == after);
    FUZZ_CHECK(byPlace.Value(key) == document.Value(w.section, w.key));

    std::string read = document.ReadString(w.section, w.key, kMissing);
    FUZZ_CHECK(read.size() <= kMaxRead);
    if (w.value.plain) FUZZ_CHECK_TEXT(read, w.value.text.substr(0, kMaxRead));
    model[{Folded(w.section), Folded(w.key)}] = Expected{w, std::move(read)};
    writtenKeys[Folded(w.key)] = true;

    CheckModel(document, model, checkLines);
    if (checkLines) CheckLinesKept(originalLines, writtenKeys, after);
    before = std::move(after);
  }
  return 0;
}
