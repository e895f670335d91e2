// The profile (INI) rules as tables of (file bytes, call) -> (result, file bytes),
// then ProfileFile on real files: refusals, links, permissions, special files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ScratchDir.h"
#include "SyncRecord.h"
#include "scheme/Errors.h"
#include "scheme/ProfileDocument.h"
#include "scheme/ProfileFile.h"

namespace scheme {
namespace {

using namespace std::string_literals;
using testing_support::ModeOf;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

// UTF-16 bytes with their byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  // The mark comes first, then each UTF-16 unit as two bytes, high byte first only for big-endian:
  // u'A' (0x0041) gives "A\0" little-endian and "\0A" big-endian. A character outside the BMP
  // stays two surrogate units, because the loop goes one char16_t at a time.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t u : text) {
    const auto hi = static_cast<char>(u >> 8);
    const auto lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// The UTF-8 byte-order mark. Cases that start with it expect the document to decode the file as
// UTF-8 and write new text back in UTF-8.
const std::string kBom8 = "\xEF\xBB\xBF";

// ---- Reading ---------------------------------------------------------------------

struct ReadCase {
  // Becomes the test's name through PrintTo and the name generator in the instantiation, so each
  // name must be unique and made only of letters and digits.
  const char* name;
  // The whole file as ProfileDocument is given it; an empty string stands for a file that is
  // missing or empty.
  std::string file;
  std::string section;
  std::string key;
  // The default passed to ReadString; expected is what ReadString must return, whether that comes
  // from the file or from this default.
  std::string fallback;
  std::string expected;
};
// Lets gtest show a failing case by its name rather than by bytes that may run to a hundred
// thousand characters.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Each row gives the file bytes, the section and key asked for, the default, and the result. For
// example, "[a]b]c" names section "a]b", and only ASCII letters fold, so \xC4 and \xE4 differ. A
// line without "=" is neither a key nor a barrier. The default loses trailing spaces and one pair
// of quotes but keeps leading blanks: "   " gives " ". Values and defaults stop at 1023 bytes, so
// 2000 'x' read back as 1023. UTF-8 and UTF-16 files are converted, and a character with no
// single-byte form becomes "?".
const std::vector<ReadCase> kReads = {
    {"PlainKey", "[S]\r\nk=v\r\n", "S", "k", "d", "v"},
    {"SectionIgnoresAsciiCase", "[Colors]\r\nk=v\r\n", "cOLORS", "k", "d", "v"},
    {"KeyIgnoresAsciiCase", "[S]\r\nKether=1\r\n", "S", "kETHER", "d", "1"},
    {"NonAsciiLettersKeepTheirCase", "[S]\r\n\xC4=1\r\n", "S", "\xE4", "d", "d"},
    {"NonAsciiSectionKeepsItsCase", "[\xC4]\r\nk=1\r\n", "\xE4", "k", "d", "d"},
    {"NonAsciiSameBytesMatch", "[\xC4]\r\n\xE4=1\r\n", "\xC4", "\xE4", "d", "1"},
    {"CallerNamesTrimmed", "[S]\r\nk=v\r\n", " \t\x1AS\r\n ", "\v\fk ", "d", "v"},
    {"EveryBlankTrimmedAroundNameAndValue", "[S]\r\n\t\v\f\x1A k \t=\x1A\f v w \t\v\r\n", "S", "k", "d",
     "v w"},
    {"NoBreakSpaceIsText", "[S]\r\nk=\xA0v\xA0\r\n", "S", "k", "d", "\xA0v\xA0"},
    {"NoBreakSpaceIsPartOfName", "[S]\r\n\xA0k=v\r\n", "S", "k", "d", "d"},
    {"HeaderIndented", " \t[S]\r\nk=v\r\n", "S", "k", "d", "v"},
    {"HeaderNameTrimmed", "[ \tS \x1A]\r\nk=v\r\n", "S", "k", "d", "v"},
    {"HeaderRestOfLineIgnored", "[S] tail=junk\r\nk=v\r\n", "S", "k", "d", "v"},
    {"HeaderNameRunsToLastBracket", "[a]b]c\r\nk=v\r\n", "a", "k", "d", "d"},
    {"HeaderNameWithInnerBracket", "[a]b]c\r\nk=v\r\n", "a]b", "k", "d", "v"},
    {"OpenBracketAloneIsNoHeader", "[S]\r\n[T\r\nk=v\r\n", "S", "k", "d", "v"},
    {"OpenBracketLineIsAKey", "[S]\r\n[x=1\r\n", "S", "[x", "d", "1"},
    {"EmptySectionName", "[]\r\nk=v\r\n", "", "k", "d", "v"},
    {"LinesBeforeFirstHeaderUnreachable", "k=v\r\n[S]\r\nj=w\r\n", "", "k", "d", "d"},
    {"LinesBeforeFirstHeaderNotInFirstSection", "k=v\r\n[S]\r\nj=w\r\n", "S", "k", "d", "d"},
    {"SplitAtFirstEquals", "[S]\r\nk=a=b\r\n", "S", "k", "d", "a=b"},
    {"InnerBlanksOfNameKept", "[S]\r\nmy  key = v\r\n", "S", "my  key", "d", "v"},
    {"LineWithoutEqualsIsNoKey", "[S]\r\nk\r\n", "S", "k", "d", "d"},
    {"LineWithoutEqualsHidesNoLaterKey", "[S]\r\nk\r\nk=2\r\n", "S", "k", "d", "2"},
    {"SemicolonStartsAKeyName", "[S]\r\n;k=v\r\n", "S", ";k", "d", "v"},
    {"SemicolonLineIsNoComment", "[S]\r\n;k=v\r\n", "S", "k", "d", "d"},
    {"HashStartsAKeyName", "[S]\r\n#k=v\r\n", "S", "#k", "d", "v"},
    {"SemicolonInValueKept", "[S]\r\nk=1 ; note\r\n", "S", "k", "d", "1 ; note"},
    {"FirstSectionOfNameSearched", "[S]\r\na=1\r\n[s]\r\nb=2\r\n", "S", "b", "d", "d"},
    {"FirstSectionWinsIgnoringCase", "[s]\r\na=1\r\n[S]\r\na=2\r\n", "S", "a", "d", "1"},
    {"FirstKeyOfNameWins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "d", "1"},
    {"NulEndsValue", "[S]\r\nk=ab\0cd\r\n"s, "S", "k", "d", "ab"},
    {"NulEndsNameBeforeEquals", "[S]\r\nk\0x=1\r\n"s, "S", "k", "d", "d"},
    {"NulEndsHeaderBeforeBracket", "[S\0]\r\nk=v\r\n"s, "S", "k", "d", "d"},
    {"NulOnlyEndsItsLine", "[S]\r\n\0k=1\r\nk=2\r\n"s, "S", "k", "d", "2"},
    {"NulEndsCallerKey", "[S]\r\nk=v\r\n", "S", "k\0x"s, "d", "v"},
    {"DoubleQuotesRemoved", "[S]\r\nk=\"v w\"\r\n", "S", "k", "d", "v w"},
    {"SingleQuotesRemoved", "[S]\r\nk='v'\r\n", "S", "k", "d", "v"},
    {"QuotesAroundTrimmedValue", "[S]\r\nk=  \"v\"  \r\n", "S", "k", "d", "v"},
    {"BlanksInsideQuotesKept", "[S]\r\nk=\" v \"\r\n", "S", "k", "d", " v "},
    {"MismatchedQuotesKept", "[S]\r\nk=\"v'\r\n", "S", "k", "d", "\"v'"},
    {"OnlyOnePairRemoved", "[S]\r\nk=\"\"v\"\"\r\n", "S", "k", "d", "\"v\""},
    {"LoneQuoteKept", "[S]\r\nk=\"\r\n", "S", "k", "d", "\""},
    {"EmptyQuotesGiveEmpty", "[S]\r\nk=''\r\n", "S", "k", "d", ""},
    {"InnerQuotesKept", "[S]\r\nk=a\"b\"\r\n", "S", "k", "d", "a\"b\""},
    {"EmptyValueIsNoDefault", "[S]\r\nk=\r\n", "S", "k", "d", ""},
    {"BlankValueIsEmpty", "[S]\r\nk= \t \r\n", "S", "k", "d", ""},
    {"MissingFileGivesDefault", "", "S", "k", "d", "d"},
    {"MissingSectionGivesDefault", "[T]\r\nk=v\r\n", "S", "k", "d", "d"},
    {"MissingKeyGivesDefault", "[S]\r\nj=v\r\n", "S", "k", "d", "d"},
    {"KeyOfLaterSectionNotSeen", "[S]\r\n[T]\r\nk=v\r\n", "S", "k", "d", "d"},
    {"DefaultLosesTrailingSpaces", "", "S", "k", "d  ", "d"},
    {"DefaultKeepsTrailingTab", "", "S", "k", "d\t", "d\t"},
    {"DefaultKeepsLeadingSpaces", "", "S", "k", "  d", "  d"},
    {"DefaultKeepsItsFirstCharacter", "", "S", "k", "   ", " "},
    {"DefaultLosesQuotes", "", "S", "k", "\"d\"", "d"},
    {"DefaultLosesQuotesAfterSpaces", "", "S", "k", "'d'  ", "d"},
    {"DefaultKeepsMismatchedQuotes", "", "S", "k", "'d\"", "'d\""},
    {"ValueCutTo1023", "[S]\r\nk=" + std::string(2000, 'x') + "\r\n", "S", "k", "d", std::string(1023, 'x')},
    {"ValueOf1023Kept", "[S]\r\nk=" + std::string(1023, 'x'), "S", "k", "d", std::string(1023, 'x')},
    {"QuotedLongValueCut", "[S]\r\nk=\"" + std::string(1500, 'x') + "\"\r\n", "S", "k", "d",
     std::string(1023, 'x')},
    {"DefaultCutTo1023", "", "S", "k", std::string(1024, 'y'), std::string(1023, 'y')},
    {"CrEndsLines", "[S]\rk=v\rj=w", "S", "j", "d", "w"},
    {"LfEndsLines", "[S]\nk=v\nj=w", "S", "j", "d", "w"},
    {"MixedBreakRunsEndLines", "\n\r[S]\n\r\r\nk=v\r\r\n\nj=w\n\r", "S", "j", "d", "w"},
    {"LoneCrEndsValue", "[S]\r\nk=v\rx=1\r\n", "S", "k", "d", "v"},
    {"LastLineNeedsNoBreak", "[S]\r\nk=v", "S", "k", "d", "v"},
    {"LongLineNoLimit", "[S]\r\npad=" + std::string(100000, 'p') + "\r\nk=v\r\n", "S", "k", "d", "v"},
    {"HighBytesWithoutBomAsTheyAre", "[S]\r\nk=\xC3\x84\x80\r\n", "S", "k", "d", "\xC3\x84\x80"},
    {"Utf8BomConvertedTo1252", kBom8 + "[S]\r\nk=\xE2\x82\xAC \xC3\x84 \xD0\x96\r\n", "S", "k", "d",
     "\x80 \xC4 ?"},
    {"Utf8BomFirstHeader", kBom8 + "[S]\r\nk=v\r\n", "S", "k", "d", "v"},
    {"Utf8InvalidBytesBecomeQuestionMarks", kBom8 + "[S]\r\nk=a\xFF" "b\xC3\r\n", "S", "k", "d", "a?b?"},
    {"Utf8OverlongIsQuestionMark", kBom8 + "[S]\r\nk=\xC0\xAF\r\n", "S", "k", "d", "?"},
    {"Utf8NonBreakSpaceIsText", kBom8 + "[S]\r\nk=\xC2\xA0v\r\n", "S", "k", "d", "\xA0v"},
    {"Utf16LeConvertedTo1252", Utf16(u"[S]\r\nk=\u20AC\u0416\u00C4\r\n", false), "S", "k", "d",
     "\x80?\xC4"},
    {"Utf16BeConvertedTo1252", Utf16(u"[S]\r\nk=\u20AC\u0416\u00C4\r\n", true), "S", "k", "d",
     "\x80?\xC4"},
    {"Utf16SurrogatePairIsOneQuestionMark", Utf16(u"[S]\r\nk=a\U0001F600b", false), "S", "k", "d",
     "a?b"},
    {"Utf16StrayLastByteIsNoText", Utf16(u"[S]\r\nk=v", true) + "A", "S", "k", "d", "v"},
    {"Utf16SectionIgnoresAsciiCase", Utf16(u"[colors]\r\nKether=1", false), "COLORS", "kether", "d",
     "1"},
    // Runs of one line, whose copies a reader may pass over without reading
    // them, ending in longer or other breaks, or at the end without a break.
    {"KeyAfterRunOfNameOnlyLines", "[S]\na\na\na\n\na\r\nk=v\n", "S", "k", "d", "v"},
    {"KeyAfterRunEndingInLongerBreaks", "[S]\nx=1\nx=1\n\r\nk=v\n", "S", "k", "d", "v"},
    {"FirstOfRunOfKeysWins", "[S]\nk=1\nk=1\nk=1\nk=2\n", "S", "k", "d", "1"},
    {"KeyAfterRunOfEmptyKeys", "[S]\n=\n=\n=\nk=v", "S", "k", "d", "v"},
    {"RunOfLongLinesThenKey", "[S]\n" + std::string(20, 'n') + "\n" + std::string(20, 'n') + "\nk=v\n", "S",
     "k", "d", "v"},
    {"RunOfHeadersKeepsTheFirstEmpty", "[A]\n[A]\n[A]\nk=1\n", "A", "k", "d", "d"},
    {"LongLineWithoutEqualsHidesNoLaterKey", "[S]\r\nlonger name\r\nx=1\r\nLonger Name=2\r\n", "S", "longer name", "d",
     "2"},
    {"SectionAfterRunOfHeaders", "[A]\n[A]\n[A]\n\n[B]\nk=1\n", "B", "k", "d", "1"},
    {"HeaderAfterRunWithOtherBreaks", "[A]\r\n[A]\r\n[A]\r\r\n[B]\nk=1\n[a]\n", "B", "k", "d", "1"},
};

// Runs each row of kReads through the three read tests below.
class ReadRule : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadRule, GivesValueOrDefault) {
  const ReadCase& c = GetParam();
  // A fresh document over the case's bytes, given no expected names, so the lookup goes through
  // the full index.
  const ProfileDocument document(c.file);
  EXPECT_EQ(document.ReadString(c.section, c.key, c.fallback), c.expected);
}

// A document told which names it will be asked for keeps only their lines;
// one told of others finds these through the full index all the same.
enum class Expected { TheseNames, OtherNames, SomeOfThem };
// The three ways a document is told its names, each tried on a fresh document because names may be
// told only before the first read or write.
const Expected kExpectations[] = {Expected::TheseNames, Expected::OtherNames, Expected::SomeOfThem};

// Tells document which names to expect in one of three ways: exactly the names the test will use,
// only names from kOthers, or the sections with every other key. For keys {k, "unasked"}, the
// subset is {k}; for four keys, it is keys 0 and 2.
void ExpectNames(ProfileDocument& document, Expected expected, const std::vector<std::string_view>& sections,
                 const std::vector<std::string_view>& keys) {
  // "Colors" and "Kether" match some cases' names only when ASCII case is ignored ("cOLORS",
  // "kETHER"), so in those cases the told names are other spellings of the asked ones.
  static const std::vector<std::string_view> kOthers = {"Other", "k2", "Colors", "Kether"};
  std::vector<std::string_view> some;
  // Takes keys at even places, starting from the first, so the key a test reads is always among
  // them.
  for (std::size_t i = 0; i < keys.size(); i += 2) some.push_back(keys[i]);
  switch (expected) {
    case Expected::TheseNames:
      // The document is told exactly the names the test will use.
      document.Expect(sections, keys);
      break;
    case Expected::OtherNames:
      // None of the told names is one the test uses in the same spelling.
      document.Expect(kOthers, kOthers);
      break;
    case Expected::SomeOfThem:
      // Only part of the keys is told, so some of the keys the test uses were never told.
      document.Expect(sections, some);
      break;
  }
}

// Whichever names were told, the read must give the same answer as the plain read in
// GivesValueOrDefault.
TEST_P(ReadRule, GivesTheSameWhateverNamesAreExpected) {
  const ReadCase& c = GetParam();
  for (const Expected expected : kExpectations) {
    // The trace shows 0, 1 or 2, in the order the enumerators are declared.
    SCOPED_TRACE(static_cast<int>(expected));
    ProfileDocument document(c.file);
    // "unasked" adds a told key that no read uses.
    ExpectNames(document, expected, {c.section}, {c.key, "unasked"});
    EXPECT_EQ(document.ReadString(c.section, c.key, c.fallback), c.expected);
  }
}

// A key asked for by its places in the names told gives what its names give,
// with the names told among others.
TEST_P(ReadRule, GivesTheSameByPlace) {
  // Value by name is the reference: an empty optional means the key was not found, and the row's
  // expected result is then its default.
  const ReadCase& c = GetParam();
  const ProfileDocument plain(c.file);
  // Checked only when found, because a missing key has no value of its own to compare with the
  // row's expected string.
  const std::optional<std::string_view> byName = plain.Value(c.section, c.key);
  if (byName) EXPECT_EQ(*byName, c.expected);
  ProfileDocument document(c.file);
  // c.section is at place 1 among the sections and c.key at place 1 among the keys, so Key{1, 1}
  // names exactly the pair that was read by name. "Unasked" at key place 2 differs from "unasked"
  // only by case.
  document.Expect(ProfileNames(std::vector<std::string_view>{"Unasked", c.section},
                               std::vector<std::string_view>{"unasked", c.key, "Unasked"}));
  // Both answers are optionals, so a key that is missing must be missing by place too, not give an
  // empty value.
  EXPECT_EQ(document.Value(ProfileNames::Key{1, 1}), byName);
  // Key{0, 0} names "Unasked"/"unasked", which no row's file contains.
  EXPECT_EQ(document.Value(ProfileNames::Key{0, 0}), std::nullopt);
}

// Test names come from each case's name field, which is why those names must be unique.
INSTANTIATE_TEST_SUITE_P(Profile, ReadRule, testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Writing ---------------------------------------------------------------------

struct Write {
  // Section, key and value handed to WriteString, in that order.
  std::string section;
  std::string key;
  std::string value;
  // The result WriteString must report: false when the file already holds this value, so no byte
  // changes.
  bool changes = true;
};
// Shows section/key for a failing write.
void PrintTo(const Write& w, std::ostream* os) { *os << w.section << "/" << w.key; }

// A section of some thousand characters: runs of ASCII of every length broken
// by a character of two bytes, so that the runs read a word at a time stop at
// every place within a word and around the points kept to find raw offsets
// again. k250's value is given, and the section's last lines.
std::u16string Mixed(std::u16string_view value250, std::u16string_view last) {
  // The section header of every file built here. A later [T] section marks where [S] ends.
  std::u16string text = u"[S]\r\n";
  // Three hundred key lines, k0 to k299. Line i holds i % 11 'a's and then U+0416, which takes two
  // bytes in UTF-8; for example i = 13 gives "k13=aa" and that character.
  for (int i = 0; i < 300; ++i) {
    text += u'k';
    for (const char digit : std::to_string(i)) text += static_cast<char16_t>(digit);
    text += u'=';
    // k250's value is replaced by the caller's, so a case can rewrite a key that sits deep in the
    // section.
    if (i == 250) {
      text += value250;
    } else {
      text.append(static_cast<std::size_t>(i % 11), u'a');
      text += u'\u0416';
    }
    text += u"\r\n";
  }
  // The caller's last lines (such as "x\r\n") end [S], and then a short [T] section follows.
  return text + std::u16string(last) + u"[T]\r\nt=1\r\n";
}

// The same as UTF-8 with its byte-order mark (every character here is in the BMP).
std::string Utf8(std::u16string_view text) {
  // Encodes one UTF-16 unit at a time, so only BMP text converts correctly, which Mixed
  // guarantees.
  std::string out = kBom8;
  for (const char16_t u : text) {
    // Units below 0x80 take one byte, below 0x800 two bytes, and above that three bytes. For
    // example, U+0416 gives 0xC0|0x10 = 0xD0, then 0x80|0x16 = 0x96, the same bytes the Utf8 cases
    // spell out as "\xD0\x96".
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// A starting file, a series of writes applied in order, and the exact bytes expected after all of
// them.
struct WriteCase {
  const char* name;
  std::string file;
  std::vector<Write> writes;
  std::string expected;
};
// Prints only the name; failures in the write tests stream section and key themselves.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Holds lines before any section, a comment-like line, a key with padding, a line ending in a lone
// CR, a line without "=", blank and tab-only lines, and a last line with no break. A write must
// leave all of these byte for byte; kBusyFile is also the starting file for the ProfileDocument
// tests further down.
const std::string kBusyFile =
    "; before any section\r\n"
    "orphan=1\r\n"
    "\r\n"
    "[Other]\n"
    "  spaced key  =  spaced value  \r"
    "odd line without equals\r\n"
    "\r\n\r\n"
    "[S]\r\n"
    "a=1\r\n"
    "k=old\r\n"
    "# note\r\n"
    "\t\r\n"
    "[Last]\r\n"
    "z=9";

// Each row: starting bytes, writes with their change flags, and the whole file afterwards. New
// keys go after the last non-blank line of the first section of that name, and new sections go at
// the end. New lines break with LF only when every break in the file is LF, and with CRLF
// otherwise: "[A]\ra=1\r" gains "k=v\r\n". A replaced line keeps its indent, key spelling and
// break. A name-only line of the key, ahead of any key line, becomes that key's line.
const std::vector<WriteCase> kWrites = {
    {"EmptyFileCreatedExactly", "", {{"Section", "key", "value"}}, "[Section]\r\nkey=value\r\n"},
    {"NewSectionAtEndWithoutBlankLine", "[A]\r\na=1\r\n", {{"B", "k", "v"}},
     "[A]\r\na=1\r\n[B]\r\nk=v\r\n"},
    {"NewSectionAfterLastLineWithoutBreak", "[A]\r\na=1", {{"B", "k", "v"}},
     "[A]\r\na=1\r\n[B]\r\nk=v\r\n"},
    {"NewSectionKeepsTrailingBlankLines", "[A]\r\na=1\r\n\r\n", {{"B", "k", "v"}},
     "[A]\r\na=1\r\n\r\n[B]\r\nk=v\r\n"},
    {"NewSectionNamesTrimmed", "", {{" New\t", "\x1Ak ", "v"}}, "[New]\r\nk=v\r\n"},
    {"NewKeyAfterLastNonBlankLine", "[A]\r\na=1\r\n\r\n  \r\n[B]\r\nb=2\r\n", {{"A", "k", "v"}},
     "[A]\r\na=1\r\nk=v\r\n\r\n  \r\n[B]\r\nb=2\r\n"},
    {"NewKeyAfterOddLine", "[A]\r\na=1\r\n; note\r\n\r\n[B]\r\n", {{"A", "k", "v"}},
     "[A]\r\na=1\r\n; note\r\nk=v\r\n\r\n[B]\r\n"},
    {"NewKeyRightAfterLoneHeader", "[A]\r\n\r\n[B]\r\n", {{"a", "k", "v"}},
     "[A]\r\nk=v\r\n\r\n[B]\r\n"},
    {"NewKeyAfterHeaderAtEnd", "[A]", {{"A", "k", "v"}}, "[A]\r\nk=v\r\n"},
    {"NewKeyAfterLastLineWithoutBreak", "[A]\r\na=1", {{"A", "k", "v"}}, "[A]\r\na=1\r\nk=v\r\n"},
    {"NewKeysKeepTheirOrder", "[A]\r\na=1\r\n[B]\r\n", {{"A", "x", "1"}, {"A", "y", "2"}},
     "[A]\r\na=1\r\nx=1\r\ny=2\r\n[B]\r\n"},
    {"NewKeyGoesToFirstOfTwinSections", "[A]\r\na=1\r\n[a]\r\nb=2\r\n", {{"A", "b", "3"}},
     "[A]\r\na=1\r\nb=3\r\n[a]\r\nb=2\r\n"},
    {"ReplacedKeyKeepsItsPlaceAndSpelling", "[Sec]\r\nKey=old\r\nnext=1\r\n", {{"SEC", "key", "new"}},
     "[Sec]\r\nKey=new\r\nnext=1\r\n"},
    {"ReplacedLineKeepsIndentOnly", "[S]\r\n\t k  =  old  \r\n", {{"S", "k", "new"}},
     "[S]\r\n\t k=new\r\n"},
    {"ReplacedLineLosesBytesAfterNul", "[S]\r\nk=a\0b\r\n"s, {{"S", "k", "new"}}, "[S]\r\nk=new\r\n"},
    {"ReplacedLineKeepsItsBreak", "[S]\r\nk=old\rnext=1\n", {{"S", "k", "new"}},
     "[S]\r\nk=new\rnext=1\n"},
    {"ReplacedLastLineWithoutBreak", "[S]\r\nk=old", {{"S", "k", "new"}}, "[S]\r\nk=new"},
    {"FirstOfTwinKeysReplaced", "[S]\r\nk=1\r\nK=2\r\n", {{"S", "k", "3"}}, "[S]\r\nk=3\r\nK=2\r\n"},
    {"ValueLosesLeadingBlanksOnly", "", {{"S", "k", " \t\x1Av w \t"}}, "[S]\r\nk=v w \t\r\n"},
    {"EmptyValueWritesKeyAndEquals", "[S]\r\nk=old\r\n", {{"S", "k", ""}}, "[S]\r\nk=\r\n"},
    {"SameValueUntouched", "[S]\r\nk=v\r\n", {{"S", "k", "v", false}}, "[S]\r\nk=v\r\n"},
    {"SameValueUntouchedDespiteSpacing", "[s]\r\n K = v \r\n", {{"S", "k", "  v", false}},
     "[s]\r\n K = v \r\n"},
    {"SameValueUntouchedBesideNul", "[S]\r\nk=v\0x\r\n"s, {{"S", "k", "v", false}}, "[S]\r\nk=v\0x\r\n"s},
    {"OtherCaseOfValueIsAChange", "[S]\r\nk=v\r\n", {{"S", "k", "V"}}, "[S]\r\nk=V\r\n"},
    // Written as given; read back, here as after a new read, without the quotes.
    {"QuotedValueWrittenWithItsQuotes", "", {{"S", "k", "\"v w\""}}, "[S]\r\nk=\"v w\"\r\n"},
    {"QuotedValueReplacesALine", "[S]\r\nk=old\r\n", {{"S", "k", " 'v' "}}, "[S]\r\nk='v' \r\n"},
    {"SameValueTwiceWritesOnce", "", {{"S", "k", "v"}, {"S", "k", "v", false}}, "[S]\r\nk=v\r\n"},
    {"TrailingBlankValueTwiceWritesOnce", "", {{"S", "k", "v "}, {"S", "K", "v ", false}},
     "[S]\r\nk=v \r\n"},
    {"OwnLineRewritten", "", {{"S", "k", "1"}, {"S", "k", "2"}}, "[S]\r\nk=2\r\n"},
    {"ReplacedLineRewritten", "[S]\r\nk=0\r\n", {{"S", "k", "1"}, {"S", "K", "2"}, {"S", "k", "2", false}},
     "[S]\r\nk=2\r\n"},
    {"LfFileGetsLfLines", "[A]\na=1\n", {{"A", "k", "v"}, {"B", "j", "w"}},
     "[A]\na=1\nk=v\n[B]\nj=w\n"},
    {"LfFileWithoutLastBreakGetsLf", "[A]\na=1", {{"A", "k", "v"}}, "[A]\na=1\nk=v\n"},
    {"MixedFileGetsCrLfLines", "[A]\na=1\r\n", {{"A", "k", "v"}}, "[A]\na=1\r\nk=v\r\n"},
    {"CrFileGetsCrLfLines", "[A]\ra=1\r", {{"A", "k", "v"}}, "[A]\ra=1\rk=v\r\n"},
    {"EveryOtherByteStays", kBusyFile, {{"s", "K", "new"}, {"S", "b", "2"}},
     "; before any section\r\norphan=1\r\n\r\n[Other]\n  spaced key  =  spaced value  \r"
     "odd line without equals\r\n\r\n\r\n[S]\r\na=1\r\nk=new\r\n# note\r\nb=2\r\n\t\r\n[Last]\r\nz=9"},
    {"SchemeLikeWritesAlternateSections", "",
     {{"Colors", "a", "1"}, {"HintData", "a", "x"}, {"Colors", "b", "2"}, {"HintData", "b", "y"}},
     "[Colors]\r\na=1\r\nb=2\r\n[HintData]\r\na=x\r\nb=y\r\n"},
    {"AddedSectionsKeepTheirKeys", "[O]\r\no=0", {{"A", "x", "1"}, {"B", "y", "2"}, {"a", "z", "3"}},
     "[O]\r\no=0\r\n[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"},
    {"ReplaceAndAppendAtEndWithoutBreak", "[A]\r\nk=1", {{"A", "k", "2"}, {"A", "j", "3"}, {"B", "i", "4"}},
     "[A]\r\nk=2\r\nj=3\r\n[B]\r\ni=4\r\n"},
    {"BomOnlyFileKeepsItsBom", kBom8, {{"S", "k", "v"}}, kBom8 + "[S]\r\nk=v\r\n"},
    {"Utf8FileWrittenInUtf8", kBom8 + "[S]\r\nk=\xD0\x96\r\nj=old\r\n", {{"S", "j", "\x80\xC4"}},
     kBom8 + "[S]\r\nk=\xD0\x96\r\nj=\xE2\x82\xAC\xC3\x84\r\n"},
    {"Utf8ForeignKeyNameKeepsItsBytes", kBom8 + "[S]\r\n\xD0\x96=1\r\n", {{"S", "?", "2"}},
     kBom8 + "[S]\r\n\xD0\x96=2\r\n"},
    {"Utf8UnrepresentableValueIsAChange", kBom8 + "[S]\r\nk=\xD0\x96\r\n", {{"S", "k", "?"}},
     kBom8 + "[S]\r\nk=?\r\n"},
    {"Utf16LeKeyRewrittenFarIn", Utf16(Mixed(u"\u0416old", u"x\r\n"), false), {{"S", "k250", "new"}, {"S", "n", "1"}},
     Utf16(Mixed(u"new", u"x\r\nn=1\r\n"), false)},
    {"Utf16BeKeyRewrittenFarIn", Utf16(Mixed(u"\u0416old", u"x\r\n"), true), {{"S", "k250", "new"}, {"S", "n", "1"}},
     Utf16(Mixed(u"new", u"x\r\nn=1\r\n"), true)},
    {"Utf8KeyRewrittenFarIn", Utf8(Mixed(u"\u0416old", u"x\r\n")), {{"S", "k250", "new"}, {"S", "n", "1"}},
     Utf8(Mixed(u"new", u"x\r\nn=1\r\n"))},
    {"Utf16LeFileWrittenInUtf16Le", Utf16(u"[S]\r\nk=\u0416\r\nj=old", false),
     {{"S", "j", "\x80"}, {"S", "n", "1"}, {"T", "t", "2"}},
     Utf16(u"[S]\r\nk=\u0416\r\nj=\u20AC\r\nn=1\r\n[T]\r\nt=2\r\n", false)},
    {"Utf16LeFileEndingInBreakGetsNoBlankLine", Utf16(u"[S]\r\nk=v\r\n", false),
     {{"S", "n", "1"}, {"T", "t", "2"}}, Utf16(u"[S]\r\nk=v\r\nn=1\r\n[T]\r\nt=2\r\n", false)},
    {"Utf16BeFileEndingInBreakGetsNoBlankLine", Utf16(u"[S]\r\nk=v\r\n", true), {{"T", "t", "2"}},
     Utf16(u"[S]\r\nk=v\r\n[T]\r\nt=2\r\n", true)},
    {"Utf16StrayLastByteStaysLast", Utf16(u"[S]\r\nk=v", false) + "A", {{"S", "j", "w"}, {"T", "t", "2"}},
     Utf16(u"[S]\r\nk=v\r\nj=w\r\n[T]\r\nt=2\r\n", false) + "A"},
    {"Utf16BeFileWrittenInUtf16Be", Utf16(u"[S]\nk=\u0416\n", true), {{"S", "n", "\xC4"}},
     Utf16(u"[S]\nk=\u0416\nn=\u00C4\n", true)},
    // A line without "=" of the key's name before its key line becomes the key's line.
    {"NameOnlyLineBecomesTheKey", "[S]\r\nKether\r\nnext=1\r\n", {{"S", "Kether", "255"}},
     "[S]\r\nKether=255\r\nnext=1\r\n"},
    {"NameOnlyLineBeforeKeyLineTakesTheValue", "[S]\r\nk\r\nk=255\r\n", {{"S", "k", "255"}},
     "[S]\r\nk=255\r\nk=255\r\n"},
    {"NameOnlyLineMatchesIgnoringAsciiCase", "[S]\r\n\t KETHER \x1A\r\n", {{"S", "kether", "1"}},
     "[S]\r\n\t KETHER=1\r\n"},
    {"NameOnlyLineOfNonAsciiCaseStays", "[S]\r\n\xC4\r\n", {{"S", "\xE4", "1"}}, "[S]\r\n\xC4\r\n\xE4=1\r\n"},
    {"NameOnlyLineAfterKeyLineStays", "[S]\r\nk=1\r\nk\r\n", {{"S", "k", "2"}}, "[S]\r\nk=2\r\nk\r\n"},
    {"NameOnlyLineOfLongerNameStays", "[S]\r\nKetherX\r\n", {{"S", "Kether", "1"}},
     "[S]\r\nKetherX\r\nKether=1\r\n"},
    {"NameOnlyLineOfOtherSectionStays", "[A]\r\nk\r\n[S]\r\n", {{"S", "k", "1"}}, "[A]\r\nk\r\n[S]\r\nk=1\r\n"},
    {"FirstOfTwinNameOnlyLinesTaken", "[S]\r\nk\r\nK\r\n", {{"S", "k", "1"}}, "[S]\r\nk=1\r\nK\r\n"},
    {"NameOnlyLineLosesBytesAfterNul", "[S]\r\nk\0x=1\r\n"s, {{"S", "k", "2"}}, "[S]\r\nk=2\r\n"},
    {"NameOnlyLineKeepsItsLoneCr", "[S]\rk\rj=1\r", {{"S", "k", "v"}}, "[S]\rk=v\rj=1\r"},
    {"NameOnlyLastLineWithoutBreak", "[S]\r\nk", {{"S", "k", "v"}}, "[S]\r\nk=v"},
    {"NameOnlyLastLineThenNewKey", "[S]\r\nk", {{"S", "j", "1"}, {"S", "k", "2"}}, "[S]\r\nk=2\r\nj=1\r\n"},
    {"NameOnlyLineWrittenTwice", "[S]\r\nk\r\n", {{"S", "k", "1"}, {"S", "K", "2"}, {"S", "k", "2", false}},
     "[S]\r\nk=2\r\n"},
    {"NameOnlyLineTakesAnEmptyValue", "[S]\r\nk\r\n", {{"S", "k", ""}}, "[S]\r\nk=\r\n"},
    {"Utf8NameOnlyLineWrittenInUtf8", kBom8 + "[S]\r\nk\r\n", {{"S", "k", "\xC4"}},
     kBom8 + "[S]\r\nk=\xC3\x84\r\n"},
    {"NewKeyAfterRunOfKeys", "[A]\r\na=1\r\na=1\r\na=1\r\n\r\n[B]\r\n", {{"A", "k", "v"}},
     "[A]\r\na=1\r\na=1\r\na=1\r\nk=v\r\n\r\n[B]\r\n"},
    {"NewKeyAfterRunRightBeforeNextHeader", "[A]\na=1\na=1\na=1\n[B]\n", {{"A", "k", "v"}},
     "[A]\na=1\na=1\na=1\nk=v\n[B]\n"},
    {"NewKeyAfterRunEndingWithoutBreak", "[A]\na\na\na", {{"A", "k", "v"}}, "[A]\na\na\na\nk=v\n"},
    {"NameOnlyLineOfRunBecomesTheKey", "[A]\nk\nk\nk\n", {{"A", "k", "v"}}, "[A]\nk=v\nk\nk\n"},
    {"NewKeyInFirstOfRunOfHeaders", "[A]\n[A]\n[A]\n", {{"A", "k", "v"}}, "[A]\nk=v\n[A]\n[A]\n"},
    {"Utf16NameOnlyLineWrittenInUtf16", Utf16(u"[S]\r\n\u00C4k\r\nj=1", false), {{"S", "\xC4K", "\x80"}},
     Utf16(u"[S]\r\n\u00C4k=\u20AC\r\nj=1", false)},
};

// Runs each row of kWrites through the five write tests below.
class WriteRule : public testing::TestWithParam<WriteCase> {};

// A change is reported per write, checked in order, and the final bytes are compared whole, so a
// stray byte anywhere fails the case.
TEST_P(WriteRule, LeavesTheseBytes) {
  const WriteCase& c = GetParam();
  ProfileDocument document(c.file);
  for (const Write& w : c.writes) {
    // A write that reports no change must also leave the bytes as they were, which the final
    // comparison confirms.
    EXPECT_EQ(document.WriteString(w.section, w.key, w.value), w.changes) << w.section << "/" << w.key;
  }
  EXPECT_EQ(document.Bytes(), c.expected);
}

// A save works on the bytes it read, without a copy of them.
TEST_P(WriteRule, LeavesTheseBytesOverBorrowedBytes) {
  // kept is declared before document, so the borrowed bytes outlive it. kept must still equal the
  // case's file afterwards, so writes may not change the bytes the document borrows.
  const WriteCase& c = GetParam();
  const std::string kept = c.file;
  ProfileDocument document = ProfileDocument::Over(kept);
  for (const Write& w : c.writes) {
    EXPECT_EQ(document.WriteString(w.section, w.key, w.value), w.changes) << w.section << "/" << w.key;
  }
  EXPECT_EQ(document.Bytes(), c.expected);
  EXPECT_EQ(kept, c.file);
}

// What a document answers after writes is what its bytes answer when read anew.
TEST_P(WriteRule, ReadsLikeItsOwnBytes) {
  // Writes are not checked here; only the agreement between this document's reads and a fresh
  // parse of its bytes.
  const WriteCase& c = GetParam();
  ProfileDocument document(c.file);
  for (const Write& w : c.writes) document.WriteString(w.section, w.key, w.value);
  // A second document parsed from the written bytes, with none of the first one's in-memory state.
  const ProfileDocument reread(document.Bytes());
  for (const Write& w : c.writes) {
    // "(none)" as the default makes a key missing from both reads compare equal, and makes a key
    // found in only one of them differ.
    EXPECT_EQ(document.ReadString(w.section, w.key, "(none)"), reread.ReadString(w.section, w.key, "(none)"))
        << w.section << "/" << w.key;
  }
}

// Gathers every written name, repeats included, so the told names can contain twins such as
// "S"/"s" from the case's writes.
TEST_P(WriteRule, LeavesTheSameBytesWhateverNamesAreExpected) {
  const WriteCase& c = GetParam();
  std::vector<std::string_view> sections;
  std::vector<std::string_view> keys;
  for (const Write& w : c.writes) {
    sections.push_back(w.section);
    keys.push_back(w.key);
  }
  for (const Expected expected : kExpectations) {
    SCOPED_TRACE(static_cast<int>(expected));
    // A fresh document for each way of telling, since Expect is refused once a read or write has
    // happened.
    ProfileDocument document(c.file);
    ExpectNames(document, expected, sections, keys);
    for (const Write& w : c.writes) {
      EXPECT_EQ(document.WriteString(w.section, w.key, w.value), w.changes) << w.section << "/" << w.key;
    }
    EXPECT_EQ(document.Bytes(), c.expected);
  }
}

// Each write by the places of its names, told last write first, so that a
// name written twice in two spellings is told in the later one first: the
// same bytes, and reads by place after them agree with reads by name.
TEST_P(WriteRule, LeavesTheSameBytesByPlace) {
  // The names are told newest write first, so write i sits at place last - i: with three writes,
  // write 0 is at place 2 and write 2 at place 0.
  const WriteCase& c = GetParam();
  std::vector<std::string_view> sections;
  std::vector<std::string_view> keys;
  for (auto w = c.writes.rbegin(); w != c.writes.rend(); ++w) {
    sections.push_back(w->section);
    keys.push_back(w->key);
  }
  // Every row has at least one write, so last is the place of the first write.
  const std::size_t last = c.writes.size() - 1;
  ProfileDocument document(c.file);
  document.Expect(ProfileNames(sections, keys));
  for (std::size_t i = 0; i < c.writes.size(); ++i) {
    const Write& w = c.writes[i];
    // The same place serves as both section and key index, since both lists were filled in the
    // same reversed order.
    EXPECT_EQ(document.WriteString(ProfileNames::Key{last - i, last - i}, w.value), w.changes)
        << w.section << "/" << w.key;
  }
  EXPECT_EQ(document.Bytes(), c.expected);
  // After the writes, each place must read the same as its own spelling does by name, including
  // places whose spelling was overtaken by a later twin.
  for (std::size_t i = 0; i < c.writes.size(); ++i) {
    EXPECT_EQ(document.Value(ProfileNames::Key{last - i, last - i}),
              document.Value(c.writes[i].section, c.writes[i].key));
  }
}

// Same naming as the read suite.
INSTANTIATE_TEST_SUITE_P(Profile, WriteRule, testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Either lookup of a line without "=" ------------------------------------------

// Some readers of the format take a line without "=" for a key of that name
// without a value, found like any other and read as the default. This is such
// a reader, otherwise by the rules above, for files without a byte-order mark.
std::optional<std::string> ReadTakingNameOnlyLinesAsKeys(std::string_view bytes, std::string_view section,
                                                         std::string_view key) {
  // Strips the blanks the reader rules trim, 0x1A among them, from both ends; a string of blanks
  // only gives an empty view. For example, " \tk\x1A" gives "k".
  auto trim = [](std::string_view s) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r\x1A";
    const auto first = s.find_first_not_of(kBlanks);
    // The length runs from first to last non-blank inclusive, hence the + 1.
    return first == std::string_view::npos ? std::string_view() : s.substr(first, s.find_last_not_of(kBlanks) + 1 - first);
  };
  // Folds only 'A' to 'Z', as the document does. The four-iterator std::equal also requires equal
  // lengths, so "KetherX" never matches "Kether".
  auto same = [](std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return fold(x) == fold(y); });
  };
  // True only while inside the first section whose name matches.
  bool inSection = false;
  for (std::size_t pos = 0; pos < bytes.size();) {
    // A line ends at the first CR or LF, so a CRLF pair leaves an empty line between them, which
    // is skipped.
    std::size_t end = bytes.find_first_of("\r\n", pos);
    // The last line may lack a break; then pos steps past the end and the loop stops.
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    // A NUL ends the line's text, as in the Nul* read cases, before blanks are trimmed.
    line = trim(line.substr(0, line.find('\0')));
    if (line.empty()) continue;
    // A header needs a '[' first and a ']' somewhere. The name runs to the last ']', so "[a]b]c"
    // names "a]b".
    if (line.front() == '[' && line.find(']') != std::string_view::npos) {
      // Any header after the matching one ends the search, even another header of the same name:
      // only the first section of a name is read.
      if (inSection) break;  // only the first section of the name counts
      inSection = same(trim(line.substr(1, line.rfind(']') - 1)), trim(section));
      continue;
    }
    // eq may be npos, and then substr(0, npos) takes the whole line as the name.
    const auto eq = line.find('=');
    if (!inSection || !same(trim(line.substr(0, eq)), trim(key))) continue;
    // The difference from the document's rules: a name-only line of the key stops the search and
    // reads as missing, where the document passes over it to a later key line.
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view value = trim(line.substr(eq + 1));
    // One pair of matching quotes is removed after trimming: "'v'" gives "v", but "\"v'" stays as
    // it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    // Cut to 1023 bytes, as the document cuts values. The caller supplies the default through
    // value_or, so the default rules are not applied here.
    return std::string(value.substr(0, 1023));
  }
  return std::nullopt;
}

// This reader works on raw bytes without decoding, so files that start with any of the three marks
// are left out of its comparisons.
bool HasByteOrderMark(std::string_view bytes) {
  return bytes.starts_with(kBom8) || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// Keeps kWrites' order and drops only rows whose starting file has a mark.
std::vector<WriteCase> WithoutByteOrderMark(const std::vector<WriteCase>& cases) {
  std::vector<WriteCase> out;
  std::copy_if(cases.begin(), cases.end(), std::back_inserter(out),
               [](const WriteCase& c) { return !HasByteOrderMark(c.file); });
  return out;
}

// A written file reads the same whichever way a reader takes a line without "=".
class EitherLookup : public testing::TestWithParam<WriteCase> {};

// Both readers must agree on every key written. For example, "[S]\r\nk\r\nk=255" written with
// k=255 gets "k=255" on both lines, because the other reader would stop at the bare "k".
TEST_P(EitherLookup, WrittenKeysReadTheSame) {
  const WriteCase& c = GetParam();
  ProfileDocument document(c.file);
  for (const Write& w : c.writes) document.WriteString(w.section, w.key, w.value);
  // Bytes is taken once and used by both readers, so they compare the same file.
  const std::string bytes = document.Bytes();
  const ProfileDocument reread(bytes);
  for (const Write& w : c.writes) {
    // The other reader gives an empty optional for a missing key or a bare-name stop, which
    // becomes the same "(none)" the document is given as its default.
    EXPECT_EQ(ReadTakingNameOnlyLinesAsKeys(bytes, w.section, w.key).value_or("(none)"),
              reread.ReadString(w.section, w.key, "(none)"))
        << w.section << "/" << w.key;
  }
}

// Only rows whose starting file has no byte-order mark.
INSTANTIATE_TEST_SUITE_P(Profile, EitherLookup, testing::ValuesIn(WithoutByteOrderMark(kWrites)),
                         [](const auto& info) { return std::string(info.param.name); });

// A hand-edited scheme whose user deleted "=value" from some lines, saved over.
const std::string kFixtures = VELORIN_FIXTURES;
// Writes flagged false expect the fixture to hold that value already, as a key line, so no byte
// changes for them.
const std::vector<Write> kSchemeOverNameOnlyLines = {
    {"Colors", "Kether", "16777215"},  {"Colors", "Chokmah", "255", false}, {"Colors", "Binah", "128"},
    {"Colors", "Chesed", "32768"},     {"Colors", "Geburah", "16711680"},
    {"HintData", "Kether", "1-Kether^Crown|KThR"}, {"HintData", "Path13", "13-Gimel", false},
};

// The fixture's bytes after those writes, each write's change flag checked.
std::string SaveOverNameOnlyLines() {
  // A fresh document over the fixture each call, so each parameterized test saves from the same
  // starting bytes.
  ProfileDocument document(ReadBytes(kFixtures + "/name-only-lines.ini"));
  for (const Write& w : kSchemeOverNameOnlyLines) {
    EXPECT_EQ(document.WriteString(w.section, w.key, w.value), w.changes) << w.section << "/" << w.key;
  }
  // The saved bytes, which both readers and the stored saved fixture are compared against.
  return document.Bytes();
}

class NameOnlyFixture : public testing::TestWithParam<Write> {};

// Saving again for each key keeps each test independent of the others.
TEST_P(NameOnlyFixture, ReadsTheValueEitherWay) {
  const Write& w = GetParam();
  const std::string bytes = SaveOverNameOnlyLines();
  EXPECT_EQ(ProfileDocument(bytes).ReadString(w.section, w.key, "(none)"), w.value);
  // Both ways of reading must give the written value; a bare name left ahead of a key line would
  // make this reader give "(none)".
  EXPECT_EQ(ReadTakingNameOnlyLinesAsKeys(bytes, w.section, w.key).value_or("(none)"), w.value);
}

// Names such as Colors_Kether; each section/key pair in the list is unique.
INSTANTIATE_TEST_SUITE_P(Profile, NameOnlyFixture, testing::ValuesIn(kSchemeOverNameOnlyLines),
                         [](const auto& info) { return info.param.section + "_" + info.param.key; });

TEST(NameOnlyFixtureBytes, OnlyTheLinesOfWrittenKeysChange) {
  // The saved fixture fixes every byte, so lines that were not written must come through
  // unchanged.
  EXPECT_EQ(SaveOverNameOnlyLines(), ReadBytes(kFixtures + "/name-only-lines-saved.ini"));
}

// ---- Large sections of a few short lines -----------------------------------------

// A section of some megabytes made of a few short lines in turn, which a
// reader may pass over as copies of lines it has read, then lines of their own.
struct ShortLinesCase {
  // Shown as the test's name through PrintTo.
  const char* name;
  // Lines repeated in this order until the section passes five mebibytes.
  std::vector<std::string> inTurn;
  // Written after the repeats, ahead of the [T] header.
  std::string after;  // the section's last lines, then [T]
  // A value of "d" is the default, so it means the key must read as missing.
  std::vector<std::pair<std::string, std::string>> reads;  // key in [S], value ("d": missing)
  Write write;
  // Built from the generated file, since the expected bytes are known only once the large file
  // exists.
  std::function<std::string(const std::string&)> expected;  // the bytes after the write
};
void PrintTo(const ShortLinesCase& c, std::ostream* os) { *os << c.name; }

// Inserts line at byte offset at, shifting everything from that offset onward.
std::string InsertedAt(const std::string& file, std::size_t at, std::string_view line) {
  return file.substr(0, at) + std::string(line) + file.substr(at);
}

// First row: "b=1" reads from its first copy, and the bare "a" and "c" read as missing; n=v goes
// after "b=1\n" and before the final blank CRLF lines, with CRLF because the file mixes breaks.
// Second row: the first bare "k" becomes "k=v", and the key "" reads "" from "=". Third row: n=v
// goes after the last "q=1\n" (4 bytes, hence + 4), ahead of the blank lines, with LF as in the
// rest of the file.
const std::vector<ShortLinesCase> kShortLines = {
    {"KeysAfterLinesInTurn",
     {"a\n", "b=1\n", "\n", "c\r\n"},
     "x=2\na\nb=1\n\r\n\r\n",
     {{"b", "1"}, {"x", "2"}, {"a", "d"}, {"c", "d"}},
     {"S", "n", "v"},
     [](const std::string& f) { return InsertedAt(f, f.find("\r\n\r\n[T]"), "n=v\r\n"); }},
    {"CopiesEndTheSection",
     {"k\n", "=\n"},
     "",
     {{"k", "d"}, {"", ""}},
     {"S", "k", "v"},
     [](const std::string& f) { return "[S]\nk=v\n" + f.substr(std::string_view("[S]\nk\n").size()); }},
    {"BlankCopiesAfterTheLastKey",
     {"q=1\n", " \n", "\t\n"},
     " \n \n",
     {{"q", "1"}},
     {"S", "n", "v"},
     [](const std::string& f) { return InsertedAt(f, f.rfind("q=1\n") + 4, "n=v\n"); }},
};

class LargeSectionOfShortLines : public testing::TestWithParam<ShortLinesCase> {};

// At least 5 << 20 = 5242880 bytes; whole turns are added, so the section can run past that by
// less than one turn.
TEST_P(LargeSectionOfShortLines, ReadsAndWritesAsEveryLineWereRead) {
  const ShortLinesCase& c = GetParam();
  std::string file = "[S]\n";
  while (file.size() < (std::size_t{5} << 20)) {
    for (const std::string& line : c.inTurn) file += line;
  }
  // "[T]\nt=1\n" follows the section, so a reader that passes over copies must still find where
  // [S] ends.
  file += c.after + "[T]\nt=1\n";
  // Told keys: "t", the written key and every read key, so the told pass covers all names used.
  std::vector<std::string_view> keys = {"t", c.write.key};
  for (const auto& read : c.reads) keys.push_back(read.first);
  // Each pass builds its own document: first with no names told, then with them.
  for (const bool expect : {false, true}) {
    SCOPED_TRACE(expect ? "names expected" : "no names expected");
    ProfileDocument document(file);
    if (expect) document.Expect(std::vector<std::string_view>{"S", "T"}, keys);
    for (const auto& [key, value] : c.reads) EXPECT_EQ(document.ReadString("S", key, "d"), value) << key;
    EXPECT_EQ(document.ReadString("T", "t", "d"), "1");
    EXPECT_TRUE(document.WriteString(c.write.section, c.write.key, c.write.value));
    // EXPECT_TRUE on == prints only the message on failure, not two strings of several megabytes.
    EXPECT_TRUE(document.Bytes() == c.expected(file)) << "the write went elsewhere";
  }
}

INSTANTIATE_TEST_SUITE_P(Profile, LargeSectionOfShortLines, testing::ValuesIn(kShortLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads and writes by place need names to have been told first, and fail with logic_error without
// them.
TEST(ProfileDocument, KeysByPlaceNeedTheirNamesTold) {
  ProfileDocument untold(kBusyFile);
  EXPECT_THROW((void)untold.Value(ProfileNames::Key{0, 0}), std::logic_error);
  EXPECT_THROW(untold.WriteString(ProfileNames::Key{0, 0}, "v"), std::logic_error);
  ProfileDocument told(kBusyFile);
  told.Expect(ProfileNames(std::vector<std::string_view>{"S"}, std::vector<std::string_view>{"k"}));
  // With one section and one key told, Key{1, 0} is past the sections and Key{0, 1} is past the
  // keys; either gives out_of_range.
  EXPECT_THROW((void)told.Value(ProfileNames::Key{1, 0}), std::out_of_range);
  EXPECT_THROW(told.WriteString(ProfileNames::Key{0, 1}, "v"), std::out_of_range);
  // The refused write must not touch the bytes.
  EXPECT_EQ(told.Bytes(), kBusyFile);
}

// Expect is refused after a read and after a write alike; each case starts from its own document.
TEST(ProfileDocument, NamesAreExpectedOnlyBeforeTheFirstReadOrWrite) {
  const std::vector<std::string_view> names = {"S"};
  ProfileDocument read(kBusyFile);
  (void)read.ReadString("S", "k", "");
  EXPECT_THROW(read.Expect(names, names), std::logic_error);
  ProfileDocument written(kBusyFile);
  written.WriteString("S", "k", "v");
  EXPECT_THROW(written.Expect(names, names), std::logic_error);
}

TEST(ProfileDocument, UntouchedDocumentGivesBackItsBytes) {
  // Adds a NUL, high bytes and a last line without a break after kBusyFile; the s suffix keeps the
  // NUL in the string.
  const std::string bytes = kBusyFile + "\0\xFF\x80 tail"s;
  ProfileDocument document(bytes);
  (void)document.ReadString("S", "k", "");
  // A read must leave Bytes exactly equal to the input, including what follows the NUL.
  EXPECT_EQ(document.Bytes(), bytes);
}

// ---- ProfileFile on real files -------------------------------------------------------

bool IsRoot() { return ::geteuid() == 0; }

// Runs probe in a child process without root's rights where this test has them,
// so that permission bits bind. True when it exited with 0.
bool RunsUnprivileged(const std::function<bool()>& probe) {
  // The probe runs in a forked child, so its change of user cannot affect the test process.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);  // a child that blocks ends too
    // setgid comes before setuid, because a process that has given up root can no longer change
    // its group. A failed change ends the child with 2, which the parent reads as failure.
    if (IsRoot() && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(probe() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Only a normal exit with status 0 means the probe returned true.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ProfileFileTest : public testing::Test {
 protected:
  // Each test gets a new fixture, and so its own dir_ and its own alarm.
  void SetUp() override { ::alarm(60); }  // a read that blocks fails instead of hanging
  // Cancels the pending alarm so it cannot fire in a later test.
  void TearDown() override { ::alarm(0); }
  // A fresh scratch folder per test, which the test files are made in.
  ScratchDir dir_;
};

// Each WriteString must reach the file before it returns, and reads answer from the written state.
TEST_F(ProfileFileTest, WriteChangesTheFileAtOnce) {
  const std::string path = dir_ / "new.ini";
  ProfileFile file(path);
  file.WriteString("S", "k", "v");
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\n");
  file.WriteString("S", "j", "w");
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\nj=w\r\n");
  EXPECT_EQ(file.ReadString("s", "J", "d"), "w");
  // One entry means no temporary file was left beside the profile.
  EXPECT_EQ(dir_.EntryCount(), 1u);
}

// The constructor takes its copy of the bytes; the later overwrite on disk must not show through.
TEST_F(ProfileFileTest, ReadsTheFileOnce) {
  const std::string path = dir_ / "once.ini";
  WriteBytes(path, "[S]\r\nk=first\r\n");
  const ProfileFile file(path);
  WriteBytes(path, "[S]\r\nk=second\r\n");
  EXPECT_EQ(file.ReadString("S", "k", "d"), "first");
  EXPECT_EQ(file.Path(), path);
}

// Expects 0640, which is 0666 with the mask's bits 027 cleared.
TEST_F(ProfileFileTest, NewFileTakesTheUmask) {
  const mode_t old = ::umask(027);
  ProfileFile file(dir_ / "masked.ini");
  file.WriteString("S", "k", "v");
  ::umask(old);
  EXPECT_EQ(ModeOf(dir_ / "masked.ini") & 07777, 0640u);
}

TEST_F(ProfileFileTest, ReplacedFileKeepsItsPermissions) {
  const std::string path = dir_ / "kept.ini";
  WriteBytes(path, "[S]\r\nk=old\r\n");
  ::chmod(path.c_str(), 0604);
  ProfileFile(path).WriteString("S", "k", "new");
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=new\r\n");
  EXPECT_EQ(ModeOf(path) & 07777, 0604u);
}

// A chain of two links, the first with a relative target. Writing must replace the final file and
// leave both links as links.
TEST_F(ProfileFileTest, SymbolicLinkFollowedAndKept) {
  ::mkdir((dir_ / "real").c_str(), 0755);
  const std::string target = dir_ / "real/scheme.ini";
  WriteBytes(target, "[S]\r\nk=old\r\n");
  ::symlink("real/scheme.ini", (dir_ / "hop.ini").c_str());  // relative to the link's folder
  ::symlink((dir_ / "hop.ini").c_str(), (dir_ / "link.ini").c_str());

  ProfileFile file(dir_ / "link.ini");
  EXPECT_EQ(file.ReadString("S", "k", "d"), "old");
  file.WriteString("S", "k", "new");

  EXPECT_TRUE(S_ISLNK(ModeOf(dir_ / "link.ini")));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir_ / "hop.ini")));
  EXPECT_EQ(ReadBytes(target), "[S]\r\nk=new\r\n");
}

// 255 bytes, the longest name most Linux file systems allow, must still be replaceable.
TEST_F(ProfileFileTest, LongestFileNameCanBeReplaced) {
  const std::string path = dir_ / std::string(255, 'n');
  WriteBytes(path, "[S]\r\nk=old\r\n");
  ProfileFile(path).WriteString("S", "k", "new");
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=new\r\n");
}

// The new bytes reach the disk before their file takes the old one's place:
// otherwise a machine stopping right after the rename leaves an empty file.
struct RenameCase {
  // The case's name, used in the test name.
  const char* name;
  // Bytes written to the profile before the test; empty means the file does not exist yet.
  std::string before;  // empty: no file yet
};
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

class RenamedFile : public ProfileFileTest, public testing::WithParamInterface<RenameCase> {};

// Records sync-related calls only around the one write, so the setup's WriteBytes is not among
// them.
TEST_P(RenamedFile, IsSyncedBeforeTheRename) {
  using testing_support::SyncCall;
  const std::string path = dir_ / "scheme.ini";
  if (!GetParam().before.empty()) WriteBytes(path, GetParam().before);
  testing_support::RecordSyncCalls(true);
  ProfileFile(path).WriteString("S", "k", "new");
  testing_support::RecordSyncCalls(false);
  ASSERT_EQ(ReadBytes(path), "[S]\r\nk=new\r\n");
  struct stat st {};
  // The inode of the file now at the path, which is the one renamed into place.
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const std::vector<SyncCall> calls = testing_support::RecordedSyncCalls();
  // Finds the first recorded call of a kind made on that inode.
  const auto of = [&](SyncCall::Kind kind) {
    return std::find_if(calls.begin(), calls.end(),
                        [&](const SyncCall& c) { return c.kind == kind && c.inode == st.st_ino; });
  };
  const auto renamed = of(SyncCall::Rename);
  ASSERT_NE(renamed, calls.end()) << "not renamed into place";
  // A missing fsync makes of return end(), which is never before the rename, so the test fails.
  EXPECT_LT(of(SyncCall::Fsync), renamed);
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, RenamedFile,
                         testing::Values(RenameCase{"NewFile", ""},
                                         RenameCase{"ReplacedFile", "[S]\r\nk=old\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The link stays a link, and the write creates made.ini where the link points, in the link's
// folder.
TEST_F(ProfileFileTest, DanglingLinkCreatesItsTarget) {
  ::symlink("made.ini", (dir_ / "link.ini").c_str());
  ProfileFile(dir_ / "link.ini").WriteString("S", "k", "v");
  EXPECT_TRUE(S_ISLNK(ModeOf(dir_ / "link.ini")));
  EXPECT_EQ(ReadBytes(dir_ / "made.ini"), "[S]\r\nk=v\r\n");
}

// A case name and what to build at the path.
struct RefusalCase {
  const char* name;
  // Makes what lies at the path; returns the path.
  std::function<std::string(const ScratchDir&)> make;
  // The value to write. "old" for the read-only file shows that the write is refused even when the
  // file already holds this value.
  std::string value = "new";
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// A file with mode 0444. Root can still write to it, so under root this case tests something
// weaker.
std::string ReadOnlyFile(const ScratchDir& dir) {
  const std::string path = dir / "locked.ini";
  WriteBytes(path, "[S]\r\nk=old\r\n");
  ::chmod(path.c_str(), 0444);
  return path;
}

// Paths where a write must fail: a missing folder, a directory, a read-only file, a FIFO, a link
// loop, a trailing slash and an empty path. Failing means no change in bytes, mode or folder
// entries.
const std::vector<RefusalCase> kRefusals = {
    {"MissingFolder", [](const ScratchDir& dir) { return dir / "no such folder/x.ini"; }},
    {"Directory",
     [](const ScratchDir& dir) {
       ::mkdir((dir / "folder.ini").c_str(), 0755);
       return dir / "folder.ini";
     }},
    {"ReadOnlyFile", ReadOnlyFile},
    {"ReadOnlyFileEvenForItsOwnValue", ReadOnlyFile, "old"},
    {"Fifo",
     [](const ScratchDir& dir) {
       ::mkfifo((dir / "pipe.ini").c_str(), 0644);
       return dir / "pipe.ini";
     }},
    {"LinkLoop",
     [](const ScratchDir& dir) {
       ::symlink("b.ini", (dir / "a.ini").c_str());
       ::symlink("a.ini", (dir / "b.ini").c_str());
       return dir / "a.ini";
     }},
    {"TrailingSlash", [](const ScratchDir& dir) { return dir / "x.ini/"; }},
    {"EmptyPath", [](const ScratchDir&) { return std::string(); }},
};

// Same setup as ProfileFileTest, for a parameterized suite.
class RefusedWrite : public testing::TestWithParam<RefusalCase> {
 protected:
  // The alarm ends a write that blocks, for example one that opens the FIFO.
  void SetUp() override { ::alarm(60); }
  void TearDown() override { ::alarm(0); }
  ScratchDir dir_;
};

TEST_P(RefusedWrite, ThrowsAndLeavesEverythingAsItWas) {
  // Builds the case's path and snapshots entries, bytes and mode, which must all look the same
  // after the refused write.
  const std::string path = GetParam().make(dir_);
  const std::size_t entries = dir_.EntryCount();
  const std::string before = ReadBytes(path);
  const mode_t modeBefore = ModeOf(path);

  std::optional<ProfileFile> file;
  try {
    // Constructing reads the file; a ReadError leaves file empty, and the write is then tried
    // through RewriteProfileFile directly.
    file.emplace(path);
  } catch (const ReadError&) {
    // Nothing readable there (a folder, a FIFO): the rewrite alone is refused.
  }
  // The value read before the write, to confirm later that the refused write left the document
  // unchanged.
  const std::string readBefore = file ? file->ReadString("S", "k", "d") : "";
  try {
    if (file) {
      file->WriteString("S", "k", GetParam().value);
    } else {
      // The callback's optional holds the new bytes to write.
      RewriteProfileFile(path, [](std::string_view) { return std::optional<std::string>("[S]\r\nk=new\r\n"); });
    }
    // Reached only when nothing threw.
    ADD_FAILURE() << "the write went through";
  } catch (const WriteError& e) {
    // The message must name the path exactly as given.
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  // Bytes, mode and the count of entries must match the snapshot.
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ModeOf(path), modeBefore);
  EXPECT_EQ(dir_.EntryCount(), entries);  // no temporary file left, no folder made
  if (file) {
    // The in-memory document must not take on a value that never reached the disk.
    EXPECT_EQ(file->ReadString("S", "k", "d"), readBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, RefusedWrite, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A case name, what to build at the path, and the expected reason.
struct UnreadableCase {
  const char* name;
  std::function<std::string(const ScratchDir&)> make;
  std::string reason;  // of the ReadError; empty: reads as missing
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

// The first three rows read as missing files and give the default. Each other row must throw
// ReadError with that reason, including /dev/zero and a FIFO with no writer, which would block or
// run forever if opened and read like files.
const std::vector<UnreadableCase> kUnreadable = {
    {"NoSuchFile", [](const ScratchDir& dir) { return dir / "absent.ini"; }, ""},
    {"NoSuchFolder", [](const ScratchDir& dir) { return dir / "absent/x.ini"; }, ""},
    {"DanglingLink",
     [](const ScratchDir& dir) {
       ::symlink("gone.ini", (dir / "link.ini").c_str());
       return dir / "link.ini";
     },
     ""},
    {"Directory",
     [](const ScratchDir& dir) {
       ::mkdir((dir / "folder.ini").c_str(), 0755);
       return dir / "folder.ini";
     },
     "not a regular file"},
    {"FifoWithoutWriter",
     [](const ScratchDir& dir) {
       ::mkfifo((dir / "pipe.ini").c_str(), 0666);
       return dir / "pipe.ini";
     },
     "not a regular file"},
    {"EndlessDevice", [](const ScratchDir&) { return std::string("/dev/zero"); }, "not a regular file"},
    {"NoReadPermission",
     [](const ScratchDir& dir) {
       const std::string path = dir / "secret.ini";
       WriteBytes(path, "[S]\r\nk=v\r\n");
       ::chmod(path.c_str(), 0);
       return path;
     },
     "permission denied"},
    {"FileInPlaceOfAFolder",
     [](const ScratchDir& dir) {
       WriteBytes(dir / "file", "x");
       return dir / "file/x.ini";
     },
     "a part of the path is not a folder"},
    {"LinkLoop",
     [](const ScratchDir& dir) {
       ::symlink("b.ini", (dir / "a.ini").c_str());
       ::symlink("a.ini", (dir / "b.ini").c_str());
       return dir / "a.ini";
     },
     "too many levels of symbolic links"},
};

// Same setup as the other file fixtures.
class Unreadable : public testing::TestWithParam<UnreadableCase> {
 protected:
  // An alarm for the parent; the child sets its own.
  void SetUp() override { ::alarm(60); }
  void TearDown() override { ::alarm(0); }
  ScratchDir dir_;
};

// Only a missing file reads as empty; every other failure names its reason.
TEST_P(Unreadable, ReadsAsMissingOrNamesTheReasonWithoutBlocking) {
  const std::string path = GetParam().make(dir_);
  ::chmod(dir_.Path().c_str(), 0755);  // reachable without root's rights
  const std::string expected = GetParam().reason;
  // Without root, mode 0 really denies the read; under root, the child drops its rights first.
  EXPECT_TRUE(RunsUnprivileged([&] {
    try {
      const ProfileFile file(path);
      // Passes only for a case that expects a missing file and gets the default. A file that opens
      // when a reason was expected fails the case.
      return expected.empty() && file.ReadString("S", "k", "d") == "d";
    } catch (const ReadError& e) {
      // Both the reason and the full message must match the expected text.
      return e.Reason() == expected && std::string(e.what()) == "Unable to read " + path + ": " + expected;
    }
  }));
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, Unreadable, testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

// Over 300000 bytes, including a NUL and 0xFF, must come back whole.
TEST(ReadProfileBytes, RegularFileReadWhole) {
  ScratchDir dir;
  // The s suffix keeps the NUL, so the bytes after it are part of the file.
  const std::string bytes = "[S]\r\n\0\xFF"s + std::string(300000, 'x');
  WriteBytes(dir / "f.ini", bytes);
  const auto read = ReadProfileBytes(dir / "f.ini");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->View(), bytes);
}

// A file that says it is empty (procfs) is read in a growing buffer.
TEST(FileBytes, GrowingKeepsWhatWasRead) {
  // A Reserve that grows must keep the bytes already read and their size.
  FileBytes bytes;
  bytes.Reserve(3);
  // Copies the three letters without the string's NUL terminator.
  std::copy_n("abc", 3, bytes.Data());
  bytes.SetSize(3);
  bytes.Reserve(70000);
  EXPECT_GE(bytes.Capacity(), 70000u);
  EXPECT_EQ(bytes.View(), "abc");
}

// The limit holds however large the file says it is; at the limit it still reads.
TEST(ReadProfileBytes, LimitCountsWhatIsRead) {
  ScratchDir dir;
  const std::string path = dir / "sparse.ini";
  // ftruncate makes sparse files of any size without writing their bytes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // Exactly kMaxProfileBytes must read; the descriptor stays open to grow the file by one byte
  // afterwards.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxProfileBytes)), 0);
  EXPECT_EQ(ReadProfileBytes(path)->Size(), kMaxProfileBytes);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxProfileBytes + 1)), 0);
  ::close(fd);
  try {
    (void)ReadProfileBytes(path);
    ADD_FAILURE() << "read past the limit";
  } catch (const ReadError& e) {
    // The reason states the limit; SixtyFourMiB below checks that the limit is truly 64 MiB.
    EXPECT_EQ(e.Reason(), "the file is larger than 64 MB");
  }
}

// The limit in bytes, not only as the constant says: 64 MiB reads, one more does not.
class SixtyFourMiB : public testing::TestWithParam<std::pair<off_t, bool>> {};

TEST_P(SixtyFourMiB, IsTheLargestFileRead) {
  // A file size and whether a file of that size must read.
  const auto [size, reads] = GetParam();
  ScratchDir dir;
  const std::string path = dir / "sparse.ini";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // A sparse file of the given size; its bytes are zeros.
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
  if (reads) {
    // The whole size must be read, not just what the file reports.
    EXPECT_EQ(ReadProfileBytes(path)->Size(), static_cast<std::size_t>(size));
  } else {
    EXPECT_THROW((void)ReadProfileBytes(path), ReadError);
  }
}

// 67108864 is 64 × 1024 × 1024 and must read; one byte more must throw.
INSTANTIATE_TEST_SUITE_P(ReadProfileBytes, SixtyFourMiB,
                         testing::Values(std::pair<off_t, bool>{67108864, true},
                                         std::pair<off_t, bool>{67108865, false}));

}  // namespace
}  // namespace scheme
