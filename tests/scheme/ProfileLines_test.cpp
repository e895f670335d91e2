// The line rules' ways of reading a line must agree byte for byte, and the
// name hash must fold exactly the letters the names compare without.
#include "scheme/ProfileLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace scheme::profile {
namespace {

using namespace std::string_literals;

struct TextCase {
  const char* name;
  std::string text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Lines whose stops fall on each side of an 8-byte step, bytes that borrow
// into their neighbours when matched a word at a time ("<" beside "=", 0x0E
// beside CR, 0x01 beside NUL, bytes from 0x80), and texts that end mid-word.
const std::vector<TextCase> kTexts = {
    {"Empty", ""},
    {"KeyLines", "Kether=16777215\r\nChokmah=8421504\r\n"},
    {"LastLineWithoutBreak", "a=b\r\nlonger key = value without a break"},
    {"BreakRuns", "\r\r\n\n\r\nk=v\n\n\r"},
    {"LoneCarriageReturns", "a=1\rb=2\rc=3\rlast"},
    {"Header", "  [Colors]  \r\n[HintData]=x\r\n[no close\r\n"},
    {"NulBeforeEquals", "name\0=value\r\n"s},
    {"NulAfterEquals", "key=val\0=more\r\n"s},
    {"NulInHeader", "[Col\0ors]\r\n"s},
    {"EqualsAtEachOffset", "=\r\n1=\r\n12=\r\n123=\r\n1234=\r\n12345=\r\n123456=\r\n1234567=\r\n12345678=\r\n"},
    {"BreakAtEachOffset", "1\r12\r123\r1234\r12345\r123456\r1234567\r12345678\r123456789\r"},
    {"BorrowNeighbours", "<=<=<<==\x0E\r\x0C\n\x01\0\x01\0=x\r\n"s},
    {"HighBytes", "\x80\x81\xBD\xFF=\x8D\x8A\x80\xFE\xFF\xFF\xFF\xFF\xFF\r\n\xC0\xE0\xDE=\xFE"},
    {"BlanksOnly", " \t\v\f\x1A \r\n\t\t\t\t\t\t\t\t\t\t\n"},
    {"LongLine", std::string(300, 'k') + "=" + std::string(300, 'v') + "\r\nnext=1"},
    // Values long enough to be searched as a whole, with a NUL at each end and inside.
    {"LongValues", "k= " + std::string(40, 'v') + "\0" + std::string(9, 'w') + "\r\nk=" + std::string(33, 'v') + " \0\r\n" +
                       "k=\0" + std::string(40, 'v') + "\nk=" + std::string(31, 'v') + "\0"s},
    {"NameOnly", "  just a name with no equals sign at all  \r\nx"},
    // Lines that fit in one word with their break, which are read from that word.
    {"TinyNames", "a\nab \n x\n\x1A\nab\x1A\nabc\r\nabcdefg\nabcdefgh\n[\na]\n\x80\xFF\r\r\n\nz"s},
    {"TinyHeaders", "[a]\n[]\r\n[ab ]\n[ a]\n[\x1A]\n[a]b]\n[a=b]\r\n[ab\0]\n[ab\t]\n[abcdef]\n[abcdefg]\n[a]"s},
};

void ExpectSameReading(std::string_view text, std::size_t begin) {
  const Line line = LineAt(text, begin);
  const ParsedLine parsed = Parse(text, line);
  const ScannedLine scanned = ScanLine(text, begin);
  SCOPED_TRACE("line from offset " + std::to_string(begin));
  EXPECT_EQ(scanned.line.begin, line.begin);
  EXPECT_EQ(scanned.line.end, line.end);
  EXPECT_EQ(scanned.line.next, line.next);
  EXPECT_EQ(scanned.parsed.kind, parsed.kind);
  // The same view into the text, not only the same characters.
  EXPECT_EQ(scanned.parsed.name.data(), parsed.name.data());
  EXPECT_EQ(scanned.parsed.name.size(), parsed.name.size());
  EXPECT_EQ(scanned.parsed.value.data(), parsed.value.data());
  EXPECT_EQ(scanned.parsed.value.size(), parsed.value.size());
  EXPECT_EQ(scanned.parsed.nameEnd, parsed.nameEnd);
  // The key index's own reading of the line: the same kind, name and breaks.
  const KeyLine key = ScanKeyLine(text, begin);
  EXPECT_EQ(key.kind, parsed.kind);
  EXPECT_EQ(key.name.data(), parsed.name.data());
  EXPECT_EQ(key.name.size(), parsed.name.size());
  EXPECT_EQ(key.next, line.next);
  EXPECT_EQ(key.following, FollowingLine(text, line));
  // The reading of a line for the names a document expects.
  std::string_view name;
  bool isKey = false;
  const bool hasName = NameOfLine(text, begin, line.end, name, isKey);
  EXPECT_EQ(hasName, parsed.kind == LineKind::Key || parsed.kind == LineKind::NameOnly);
  if (hasName) {
    EXPECT_EQ(name.data(), parsed.name.data());
    EXPECT_EQ(name.size(), parsed.name.size());
    EXPECT_EQ(isKey, parsed.kind == LineKind::Key);
    if (isKey) {
      // Its value, read from the first "=" after the name.
      const auto nameEnd = static_cast<std::size_t>(name.data() + name.size() - text.data());
      const std::string_view value = ValueOfKeyLine(text, text.find('=', nameEnd), line.end);
      EXPECT_EQ(value.data(), parsed.value.data());
      EXPECT_EQ(value.size(), parsed.value.size());
    }
  }
  if (text[begin] != '[') return;
  // The header index's reading of a line that starts with "[".
  const ScannedLine header = ScanHeaderLine(text, begin);
  EXPECT_EQ(header.line.end, line.end);
  EXPECT_EQ(header.line.next, line.next);
  EXPECT_EQ(header.parsed.kind, parsed.kind);
  EXPECT_EQ(header.parsed.name.data(), parsed.name.data());
  EXPECT_EQ(header.parsed.name.size(), parsed.name.size());
  EXPECT_EQ(header.parsed.value.size(), parsed.value.size());
}

class ScanLineAgrees : public testing::TestWithParam<TextCase> {};

// From every offset, not only line starts, so that each stop is met at each
// place within a word.
TEST_P(ScanLineAgrees, WithLineAtAndParseFromEveryOffset) {
  const std::string& text = GetParam().text;
  for (std::size_t begin = 0; begin < text.size(); ++begin) ExpectSameReading(text, begin);
}

INSTANTIATE_TEST_SUITE_P(ProfileLines, ScanLineAgrees, testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanLineAgreesOnRandomText, FromEveryOffset) {
  const std::string alphabet = "\r\n\0=[] \tkK<>\x01\x0C\x0E\x3C\x80\xBD\xFF"s;
  std::mt19937 random(20261216);
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 80, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    SCOPED_TRACE(testing::PrintToString(text));
    for (std::size_t begin = 0; begin < text.size(); ++begin) ExpectSameReading(text, begin);
  }
}

// ---- Lines found 64 bytes at a time ----

struct Span {
  std::size_t begin;
  std::size_t end;
  bool operator==(const Span&) const = default;
};
void PrintTo(const Span& s, std::ostream* os) { *os << "[" << s.begin << "," << s.end << ")"; }

// The lines as runs of bytes that are no break, one byte at a time.
std::vector<Span> SpansByBytes(std::string_view text, std::size_t from) {
  std::vector<Span> spans;
  for (std::size_t pos = from; pos < text.size();) {
    if (IsBreak(text[pos])) {
      ++pos;
      continue;
    }
    const std::size_t begin = pos;
    while (pos < text.size() && !IsBreak(text[pos])) ++pos;
    spans.push_back({begin, pos});
  }
  return spans;
}

// Texts of every length around the 64-byte blocks, from a few alphabets:
// tiny lines, long lines that span blocks, CR LF runs, bytes from 0x80 (which
// a signed compare takes for small ones) and the bytes a header line may
// start with.
std::vector<std::string> RandomTexts() {
  const std::vector<std::string> alphabets = {"a\n", "ab\r\n", "\r\n[ =a\x1A\t\x80\xFF\x20\x21\x00\x5B\x5D"s,
                                              std::string(40, 'x') + "\n", "\n\n\n\rq"};
  std::mt19937 random(20261217);
  std::vector<std::string> texts;
  for (std::size_t size = 0; size < 260; ++size) {
    for (const std::string& alphabet : alphabets) {
      std::string text(size, ' ');
      for (char& c : text) c = alphabet[random() % alphabet.size()];
      texts.push_back(std::move(text));
    }
  }
  return texts;
}

// Every line of at least the size asked for, in order, and only lines; a
// shorter one may be visited too, where it crosses into the next block.
TEST(ForEachLineSpan, FindsTheLinesOfABytewiseSplit) {
  for (const std::string& text : RandomTexts()) {
    SCOPED_TRACE(testing::PrintToString(text));
    // From the start, and from a line start inside the first block.
    std::vector<std::size_t> froms = {0};
    if (const auto lf = text.find('\n'); lf != std::string::npos && lf + 1 < text.size() && !IsBreak(text[lf + 1])) {
      froms.push_back(lf + 1);
    }
    for (const std::size_t from : froms) {
      const std::vector<Span> all = SpansByBytes(text, from);
      for (std::size_t minSize = 0; minSize <= 9; ++minSize) {
        std::vector<Span> found;
        ForEachLineSpan(text, from, minSize, [&](std::size_t begin, std::size_t end) {
          found.push_back({begin, end});
          return true;
        });
        SCOPED_TRACE("from " + std::to_string(from) + ", lines of at least " + std::to_string(minSize));
        auto at = all.begin();
        for (const Span& s : found) {
          at = std::find(at, all.end(), s);
          ASSERT_NE(at, all.end()) << "no line, or out of order: " << testing::PrintToString(s);
        }
        for (const Span& s : all) {
          if (s.end - s.begin >= std::min<std::size_t>(minSize, 8)) {
            EXPECT_NE(std::find(found.begin(), found.end(), s), found.end()) << "missed " << testing::PrintToString(s);
          }
        }
      }
    }
  }
}

TEST(ForEachLineSpan, StopsWhenTold) {
  const std::string text = "a\nb\nc\nd\n";
  std::vector<std::size_t> begins;
  ForEachLineSpan(text, 0, 1, [&](std::size_t begin, std::size_t) {
    begins.push_back(begin);
    return begins.size() < 2;
  });
  EXPECT_EQ(begins, (std::vector<std::size_t>{0, 2}));
}

TEST(ForEachLineThatMayBeHeader, VisitsTheLinesThatStartWithABracketOrALowByte) {
  for (const std::string& text : RandomTexts()) {
    SCOPED_TRACE(testing::PrintToString(text));
    std::vector<std::size_t> expected;
    for (const Span& s : SpansByBytes(text, 0)) {
      const auto first = static_cast<unsigned char>(text[s.begin]);
      if (first == '[' || first <= 0x20) expected.push_back(s.begin);
    }
    std::vector<std::size_t> found;
    ForEachLineThatMayBeHeader(text, [&](std::size_t begin) {
      found.push_back(begin);
      return true;
    });
    EXPECT_EQ(found, expected);
  }
}

// The masks of a block, sixteen bytes a step, agree with those made a word
// at a time, which a processor without SSE2 uses: every byte value at every
// place of the block.
TEST(BlockMasks, AgreeWithTheWordAtATimeOnes) {
  std::mt19937 random(64);
  for (int round = 0; round < 2000; ++round) {
    char block[64];
    for (char& c : block) c = static_cast<char>(random());
    block[random() % 64] = '\n';
    block[random() % 64] = '\r';
    block[random() % 64] = '[';
    block[random() % 64] = static_cast<char>(round % 256);
    std::uint64_t breaks = 0;
    std::uint64_t starts = 0;
    for (unsigned i = 0; i < 64; ++i) {
      const auto c = static_cast<unsigned char>(block[i]);
      breaks |= std::uint64_t{c == '\n' || c == '\r'} << i;
      starts |= std::uint64_t{c == '[' || c <= 0x20} << i;
    }
    EXPECT_EQ(detail::BreakMask(block), breaks);
    EXPECT_EQ(detail::BreakMaskOfWords(block), breaks);
    EXPECT_EQ(detail::HeaderStartMask(block), starts);
    EXPECT_EQ(detail::HeaderStartMaskOfWords(block), starts);
  }
}

// Every pair of byte values, at every place of a name that spans one whole
// word and a part of the next: equal hashes exactly where FoldCase makes the
// bytes equal. A wrong range in the fold would break lookups by case.
TEST(HashFolded, FoldsExactlyTheAsciiLetters) {
  std::string a = "Kether25x";
  std::string b = a;
  for (std::size_t at = 0; at < a.size(); ++at) {
    for (int x = 0; x < 256; ++x) {
      a[at] = static_cast<char>(x);
      const std::uint64_t hashA = HashFolded(a);
      for (int y = 0; y < 256; ++y) {
        b[at] = static_cast<char>(y);
        const bool same = FoldCase(a[at]) == FoldCase(b[at]);
        if ((HashFolded(b) == hashA) != same) {
          FAIL() << "bytes " << x << " and " << y << " at " << at << (same ? " hash apart" : " hash alike");
        }
      }
    }
    a[at] = b[at] = "Kether25x"[at];
  }
}

TEST(HashFolded, LengthAndZeroBytesCount) {
  // A name's last word is padded with zeros; those must not make names alike.
  EXPECT_NE(HashFolded("Path1"), HashFolded("Path1\0"s));
  EXPECT_NE(HashFolded(""), HashFolded("\0"s));
  EXPECT_NE(HashFolded("ABCDEFGH"), HashFolded("ABCDEFGH\0"s));
  EXPECT_EQ(HashFolded("ABCDEFGHIJKLMNOPQ"), HashFolded("abcdefghijklmnopq"));
}

}  // namespace
}  // namespace scheme::profile
