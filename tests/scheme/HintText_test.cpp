// Hint texts: the split at the first "|", the display form (CR -> CR LF in the
// short part only), the one-line file form ("^" for CR) and its reverse. Bytes
// other than the ones a transform names pass through untouched.
#include "scheme/HintText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "scheme/TreeElement.h"

namespace {

using namespace std::string_literals;

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

const std::string kKetherHint =
    "1-Kether\rCrown|KThR, Sphere of the Primum Mobile, Pluto, The 4 Aces, All 22 Atu";
const std::string kPath13Hint = "13-Gimel\rCamel\rG - 3|GML, Luna, II The High Priestess";

// --- ShortPart / LongPart ---------------------------------------------------

struct SplitRow {
  std::string name;
  std::string hint;
  std::string shortPart;
  std::string longPart;
};

void PrintTo(const SplitRow& row, std::ostream* os) { *os << row.name; }

class HintSplit : public testing::TestWithParam<SplitRow> {};

TEST_P(HintSplit, ShortPartIsBeforeTheFirstBar) {
  EXPECT_EQ(scheme::ShortPart(GetParam().hint), GetParam().shortPart);
}

TEST_P(HintSplit, LongPartIsAfterTheFirstBar) {
  EXPECT_EQ(scheme::LongPart(GetParam().hint), GetParam().longPart);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, HintSplit,
    testing::Values(
        SplitRow{"BuiltInSephira", kKetherHint, "1-Kether\rCrown",
                 "KThR, Sphere of the Primum Mobile, Pluto, The 4 Aces, All 22 Atu"},
        SplitRow{"BuiltInPath", kPath13Hint, "13-Gimel\rCamel\rG - 3", "GML, Luna, II The High Priestess"},
        SplitRow{"NoBarIsWholeTextTwice", "abc", "abc", "abc"},
        SplitRow{"NoBarWithLineBreaks", "a\rb", "a\rb", "a\rb"},
        SplitRow{"LeadingBarGivesEmptyShortPart", "|long", "", "long"},
        SplitRow{"TrailingBarGivesEmptyLongPart", "short|", "short", ""},
        SplitRow{"BarAlone", "|", "", ""},
        SplitRow{"EmptyHint", "", "", ""},
        SplitRow{"SeveralBarsLongPartKeepsTheRest", "a|b|c", "a", "b|c"},
        SplitRow{"DoubleBar", "a||b", "a", "|b"},
        SplitRow{"CaretIsNotABar", "a^b|c", "a^b", "c"},
        SplitRow{"NonAsciiBytesKept", "\xC6\r\xFF|\x80", "\xC6\r\xFF", "\x80"},
        SplitRow{"NulByteIsOrdinary", "a\0b|c\0d"s, "a\0b"s, "c\0d"s}),
    RowName<SplitRow>);

// --- Byte transforms --------------------------------------------------------

struct TransformRow {
  std::string name;
  std::string text;
  std::string expected;
};

void PrintTo(const TransformRow& row, std::ostream* os) { *os << row.name; }

class HintToDisplay : public testing::TestWithParam<TransformRow> {};

TEST_P(HintToDisplay, TurnsEachCrIntoCrLf) {
  EXPECT_EQ(scheme::HintToDisplay(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HintToDisplay,
    testing::Values(TransformRow{"Empty", "", ""},
                    TransformRow{"NoCr", "plain text", "plain text"},
                    TransformRow{"OneCr", "a\rb", "a\r\nb"},
                    TransformRow{"LeadingCr", "\rb", "\r\nb"},
                    TransformRow{"TrailingCr", "a\r", "a\r\n"},
                    TransformRow{"ConsecutiveCrs", "\r\r", "\r\n\r\n"},
                    TransformRow{"LineFeedUntouched", "a\nb", "a\nb"},
                    TransformRow{"CrLfGetsSecondLf", "a\r\nb", "a\r\n\nb"},
                    TransformRow{"LfCrGetsLfAfterCr", "a\n\rb", "a\n\r\nb"},
                    TransformRow{"BarAndCaretUntouched", "a|b^c\rd", "a|b^c\r\nd"},
                    TransformRow{"NonAsciiBytesKept", "\xC6\r\xFF", "\xC6\r\n\xFF"},
                    TransformRow{"NulByteKept", "a\0\rb"s, "a\0\r\nb"s}),
    RowName<TransformRow>);

class EncodeHint : public testing::TestWithParam<TransformRow> {};

TEST_P(EncodeHint, TurnsEachCrIntoCaret) {
  EXPECT_EQ(scheme::EncodeHint(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeHint,
    testing::Values(TransformRow{"Empty", "", ""},
                    TransformRow{"NoCr", "plain|text", "plain|text"},
                    TransformRow{"OneCr", "a\rb", "a^b"},
                    TransformRow{"ConsecutiveCrs", "\r\r", "^^"},
                    TransformRow{"LineFeedUntouched", "a\r\nb", "a^\nb"},
                    TransformRow{"CaretUntouched", "a^b", "a^b"},
                    TransformRow{"NonAsciiBytesKept", "\xC6\r\xFF", "\xC6^\xFF"},
                    TransformRow{"NulByteKept", "a\0\rb"s, "a\0^b"s}),
    RowName<TransformRow>);

class DecodeHint : public testing::TestWithParam<TransformRow> {};

TEST_P(DecodeHint, TurnsEachCaretIntoCr) {
  EXPECT_EQ(scheme::DecodeHint(GetParam().text), GetParam().expected);
}

// A load decodes each hint into the room of the hint it replaces.
TEST_P(DecodeHint, IsTheSameIntoABufferUsedBefore) {
  std::string out = "an earlier hint^with carets^^and much longer than any row of the table";
  scheme::DecodeHint(GetParam().text, out);
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeHint,
    testing::Values(TransformRow{"Empty", "", ""},
                    TransformRow{"NoCaret", "plain|text", "plain|text"},
                    TransformRow{"OneCaret", "a^b", "a\rb"},
                    TransformRow{"ConsecutiveCarets", "^^", "\r\r"},
                    TransformRow{"CaretAlone", "^", "\r"},
                    TransformRow{"CaretInLongPart", "a|b^c", "a|b\rc"},
                    TransformRow{"CrAndLfUntouched", "a\r\nb", "a\r\nb"},
                    TransformRow{"NonAsciiBytesKept", "\xC6^\xFF", "\xC6\r\xFF"},
                    TransformRow{"NulByteKept", "a\0^b"s, "a\0\rb"s}),
    RowName<TransformRow>);

// --- Display form -------------------------------------------------------------

class DisplayForm : public testing::TestWithParam<TransformRow> {};

TEST_P(DisplayForm, IsShortPartDisplayedThenCrLfThenLongPartAsStored) {
  EXPECT_EQ(scheme::DisplayForm(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, DisplayForm,
    testing::Values(
        TransformRow{"BuiltInPath13FourLines", kPath13Hint,
                     "13-Gimel\r\nCamel\r\nG - 3\r\nGML, Luna, II The High Priestess"},
        TransformRow{"BuiltInKether", kKetherHint,
                     "1-Kether\r\nCrown\r\nKThR, Sphere of the Primum Mobile, Pluto, The 4 Aces, All 22 Atu"},
        TransformRow{"NoBarShowsTextTwice", "a\rb", "a\r\nb\r\na\rb"},
        TransformRow{"LeadingBarStartsWithCrLf", "|long", "\r\nlong"},
        TransformRow{"EmptyHintIsCrLfAlone", "", "\r\n"},
        TransformRow{"BarAloneIsCrLfAlone", "|", "\r\n"},
        TransformRow{"LongPartCrStaysLone", "s|l1\rl2", "s\r\nl1\rl2"},
        TransformRow{"LineFeedsUntouched", "a\nb|c\nd", "a\nb\r\nc\nd"},
        TransformRow{"SeveralBarsKeptInLongPart", "a|b|c", "a\r\nb|c"}),
    RowName<TransformRow>);

// --- File form ----------------------------------------------------------------

class FileForm : public testing::TestWithParam<TransformRow> {};

TEST_P(FileForm, IsEncodedShortPartBarLongPart) {
  EXPECT_EQ(scheme::FileForm(GetParam().text), GetParam().expected);
}

// A save forms every hint into one buffer in turn.
TEST_P(FileForm, IsTheSameIntoABufferUsedBefore) {
  std::string out = "an earlier and longer hint|with\rits own lines, much longer than any row here";
  scheme::FileForm(GetParam().text, out);
  EXPECT_EQ(out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hints, FileForm,
    testing::Values(
        TransformRow{"BuiltInKether", kKetherHint,
                     "1-Kether^Crown|KThR, Sphere of the Primum Mobile, Pluto, The 4 Aces, All 22 Atu"},
        TransformRow{"BuiltInPath13", kPath13Hint, "13-Gimel^Camel^G - 3|GML, Luna, II The High Priestess"},
        TransformRow{"NoBarComesOutDoubled", "abc", "abc|abc"},
        TransformRow{"NoBarWithCrDoubled", "a\rb", "a^b|a^b"},
        TransformRow{"EmptyHintIsBarAlone", "", "|"},
        TransformRow{"LeadingBarKept", "|x", "|x"},
        TransformRow{"TrailingBarKept", "x|", "x|"},
        TransformRow{"SeveralBarsGiveTheTextItself", "a\r|b|c\r", "a^|b|c^"},
        TransformRow{"LineFeedUntouched", "a\nb|c\n", "a\nb|c\n"},
        TransformRow{"CaretKept", "a^b|c", "a^b|c"}),
    RowName<TransformRow>);

// --- Round trips --------------------------------------------------------------

class EncodeThenDecode : public testing::TestWithParam<TransformRow> {};

TEST_P(EncodeThenDecode, GivesTheTextBackExceptCaretsBecomeCr) {
  EXPECT_EQ(scheme::DecodeHint(scheme::EncodeHint(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeThenDecode,
    testing::Values(TransformRow{"Empty", "", ""},
                    TransformRow{"BuiltInHint", kPath13Hint, kPath13Hint},
                    TransformRow{"CrLfAndLf", "a\r\nb\nc\r", "a\r\nb\nc\r"},
                    TransformRow{"Bars", "|a||b|", "|a||b|"},
                    TransformRow{"NonAsciiBytes", "\xC6\x80\xFF\r", "\xC6\x80\xFF\r"},
                    TransformRow{"CaretBecomesCr", "a^b", "a\rb"},
                    TransformRow{"CaretInLongPartBecomesCr", "a\rb|c^d", "a\rb|c\rd"}),
    RowName<TransformRow>);

// Every built-in hint survives a trip through the file form.
class BuiltInHintFileForm : public testing::TestWithParam<std::size_t> {
 protected:
  static const scheme::TreeElement& Element(std::size_t i) {
    static const scheme::ElementList tree = scheme::DefaultElements();
    return tree[i];
  }
  const std::string& Hint() const { return Element(GetParam()).hint; }

 public:
  static std::string Name(const testing::TestParamInfo<std::size_t>& info) {
    return Element(info.param).name;
  }
};

TEST_P(BuiltInHintFileForm, HoldsNoCr) {
  EXPECT_EQ(scheme::FileForm(Hint()).find('\r'), std::string::npos);
}

TEST_P(BuiltInHintFileForm, DecodesBackToTheSameHint) {
  EXPECT_EQ(scheme::DecodeHint(scheme::FileForm(Hint())), Hint());
}

INSTANTIATE_TEST_SUITE_P(Tree, BuiltInHintFileForm,
                         testing::Range<std::size_t>(0, scheme::kElementCount),
                         BuiltInHintFileForm::Name);

}  // namespace
