// The line rules' ways of reading a line must agree byte for byte, and the
// name hash must fold exactly the letters the names compare without.
#include "scheme/ProfileLines.h"

#include <gtest/gtest.h>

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
