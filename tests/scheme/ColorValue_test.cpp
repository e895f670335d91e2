// Colour values over the whole 32-bit range: splitting into Blue, Green, Red
// by truncating division, composing with wrap-around, the inverse, the text
// forms, the one reader of integer text with its exact limits, and the two
// reads of a colour-panel box that follow its rules.
#include "scheme/ColorValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "scheme/Errors.h"

namespace scheme {

void PrintTo(const Bgr& c, std::ostream* os) {
  *os << "(B " << c.blue << ", G " << c.green << ", R " << c.red << ")";
}

void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(R " << int{c.red} << ", G " << int{c.green} << ", B " << int{c.blue} << ")";
}

}  // namespace scheme

namespace {

using scheme::Bgr;
using scheme::ColorValue;
using scheme::Rgb;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr ColorValue kWhite = 16777215;
constexpr ColorValue kPureRed = 255;
constexpr ColorValue kPureBlue = 16711680;
constexpr ColorValue kBlue999 = 999 * 65536;  // blue above 255 carries into bits 24-31

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

// --- Components -------------------------------------------------------------

struct ComponentsRow {
  std::string name;
  ColorValue value;
  Bgr components;
};

void PrintTo(const ComponentsRow& row, std::ostream* os) { *os << row.name; }

class Components : public testing::TestWithParam<ComponentsRow> {};

TEST_P(Components, SplitByTruncatingDivision) {
  EXPECT_EQ(scheme::Components(GetParam().value), GetParam().components);
}

TEST_P(Components, ComposeBuildsTheValueBack) {
  const Bgr c = scheme::Components(GetParam().value);
  EXPECT_EQ(scheme::Compose(c.blue, c.green, c.red), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Components,
    testing::Values(ComponentsRow{"White", kWhite, {255, 255, 255}},
                    ComponentsRow{"Black", 0, {0, 0, 0}},
                    ComponentsRow{"PureRedIsLowByte", kPureRed, {0, 0, 255}},
                    ComponentsRow{"PureBlueIsThirdByte", kPureBlue, {255, 0, 0}},
                    ComponentsRow{"Hex123456", 0x123456, {0x12, 0x34, 0x56}},
                    ComponentsRow{"BlueAbove255SplitsBack", kBlue999, {999, 0, 0}},
                    ComponentsRow{"JustAboveWhite", 16777216, {256, 0, 0}},
                    ComponentsRow{"MinusOneIsNegativeRed", -1, {0, 0, -1}},
                    ComponentsRow{"Minus256IsNegativeGreen", -256, {0, -1, 0}},
                    ComponentsRow{"Minus257", -257, {0, -1, -1}},
                    ComponentsRow{"Minus65536IsNegativeBlue", -65536, {-1, 0, 0}},
                    ComponentsRow{"MinusWhite", -16777215, {-255, -255, -255}},
                    ComponentsRow{"Int32Min", kMin, {-32768, 0, 0}},
                    ComponentsRow{"Int32Max", kMax, {32767, 255, 255}}),
    RowName<ComponentsRow>);

// --- Compose ------------------------------------------------------------------

struct ComposeRow {
  std::string name;
  std::int32_t blue;
  std::int32_t green;
  std::int32_t red;
  ColorValue value;
};

void PrintTo(const ComposeRow& row, std::ostream* os) { *os << row.name; }

class Compose : public testing::TestWithParam<ComposeRow> {};

TEST_P(Compose, IsBlueGreenRedWrappingWithoutClamping) {
  EXPECT_EQ(scheme::Compose(GetParam().blue, GetParam().green, GetParam().red), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Components, Compose,
    testing::Values(ComposeRow{"FirstArgumentIsBlue", 255, 0, 0, kPureBlue},
                    ComposeRow{"LastArgumentIsRed", 0, 0, 255, kPureRed},
                    ComposeRow{"MiddleArgumentIsGreen", 0, 255, 0, 65280},
                    ComposeRow{"White", 255, 255, 255, kWhite},
                    ComposeRow{"BlueAbove255NotClamped", 999, 0, 0, kBlue999},
                    ComposeRow{"RedAbove255CarriesIntoGreen", 0, 0, 256, 256},
                    ComposeRow{"NegativeRedNotClamped", 0, 0, -1, -1},
                    ComposeRow{"NegativeGreenNotClamped", 0, -1, 0, -256},
                    ComposeRow{"LargestValue", 32767, 255, 255, kMax},
                    ComposeRow{"BlueOverflowWrapsToInt32Min", 32768, 0, 0, kMin},
                    ComposeRow{"BlueWrapsAllTheWayRound", 65536, 0, 5, 5},
                    ComposeRow{"SumOverflowWraps", 0, 1, kMax, kMin + 255},
                    ComposeRow{"HugeBlueWraps", kMax, 0, 0, -65536},
                    ComposeRow{"HugeGreenWraps", 0, kMax, 0, -256},
                    ComposeRow{"AllInt32MinWraps", kMin, kMin, kMin, kMin}),
    RowName<ComposeRow>);

// --- Inverse ------------------------------------------------------------------

struct ValueRow {
  std::string name;
  ColorValue value;
  ColorValue expected;
};

void PrintTo(const ValueRow& row, std::ostream* os) { *os << row.name; }

class Inverse : public testing::TestWithParam<ValueRow> {};

TEST_P(Inverse, IsEachComponentsDistanceFrom255) {
  EXPECT_EQ(scheme::Inverse(GetParam().value), GetParam().expected);
}

TEST_P(Inverse, OfTheComponentsIsTheSame) {
  EXPECT_EQ(scheme::Inverse(scheme::Components(GetParam().value)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Inverse,
    testing::Values(ValueRow{"WhiteGivesBlack", kWhite, 0},
                    ValueRow{"BlackGivesWhite", 0, kWhite},
                    ValueRow{"PureRedGivesCyan", kPureRed, 0xFFFF00},
                    ValueRow{"Hex123456", 0x123456, 0xEDCBA9},
                    ValueRow{"Blue300GivesBlue45", 300 * 65536, 45 * 65536 + 0xFFFF},
                    ValueRow{"Blue999", kBlue999, 744 * 65536 + 0xFFFF},
                    ValueRow{"MinusOneGives16777216", -1, 16777216},
                    ValueRow{"Minus257", -257, 16777472},
                    ValueRow{"Int32MaxGivesBlue32512", kMax, 32512 * 65536},
                    ValueRow{"Int32MinWraps", kMin, -2130706433}),
    RowName<ValueRow>);

// The preview's text colour: the inverse of the numbers the boxes show, which
// after a cut or before a carry need not be the components of one value.
struct InverseOfComponentsRow {
  std::string name;
  Bgr shown;
  ColorValue expected;
};

void PrintTo(const InverseOfComponentsRow& row, std::ostream* os) { *os << row.name; }

class InverseOfComponents : public testing::TestWithParam<InverseOfComponentsRow> {};

TEST_P(InverseOfComponents, IsEachNumbersDistanceFrom255) {
  EXPECT_EQ(scheme::Inverse(GetParam().shown), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shown, InverseOfComponents,
    testing::Values(InverseOfComponentsRow{"WhiteGivesBlack", {255, 255, 255}, 0},
                    InverseOfComponentsRow{"BlackGivesWhite", {0, 0, 0}, kWhite},
                    InverseOfComponentsRow{"FirstIsBlue", {255, 0, 0}, 0x00FFFF},
                    InverseOfComponentsRow{"Blue999", {999, 0, 0}, 744 * 65536 + 0xFFFF},
                    InverseOfComponentsRow{"Green300StaysInGreen", {0, 300, 0}, 0xFF2DFF},
                    InverseOfComponentsRow{"RedMinusOneCarries", {0, 0, -1}, 16777216},
                    InverseOfComponentsRow{"Int32MaxBlueWraps", {kMax, 0, 0}, -16711681},
                    InverseOfComponentsRow{"AllInt32MinWrap", {kMin, kMin, kMin}, -2130706433}),
    RowName<InverseOfComponentsRow>);

// --- Text forms ---------------------------------------------------------------

struct TextRow {
  std::string name;
  std::int32_t value;
  std::string text;
};

void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }

class ComponentText : public testing::TestWithParam<TextRow> {};

TEST_P(ComponentText, IsPlainDecimal) {
  EXPECT_EQ(scheme::ComponentText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ComponentText,
    testing::Values(TextRow{"Zero", 0, "0"}, TextRow{"OneDigit", 7, "7"},
                    TextRow{"Full", 255, "255"}, TextRow{"Above255", 999, "999"},
                    TextRow{"NoGrouping", 1000, "1000"}, TextRow{"MinusOne", -1, "-1"},
                    TextRow{"Negative", -255, "-255"}, TextRow{"Int32Max", kMax, "2147483647"},
                    TextRow{"Int32Min", kMin, "-2147483648"}),
    RowName<TextRow>);

class HexPair : public testing::TestWithParam<TextRow> {};

TEST_P(HexPair, IsUppercaseHexOfAtLeastTwoDigits) {
  EXPECT_EQ(scheme::HexPair(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, HexPair,
    testing::Values(TextRow{"ZeroPadded", 0, "00"}, TextRow{"OnePadded", 1, "01"},
                    TextRow{"TenPadded", 10, "0A"}, TextRow{"FifteenPadded", 15, "0F"},
                    TextRow{"SixteenTwoDigits", 16, "10"}, TextRow{"Full", 255, "FF"},
                    TextRow{"ThreeDigits", 256, "100"}, TextRow{"Blue999", 999, "3E7"},
                    TextRow{"UppercaseLetters", 0xABCDEF, "ABCDEF"},
                    TextRow{"Int32Max", kMax, "7FFFFFFF"},
                    TextRow{"MinusOneEightDigits", -1, "FFFFFFFF"},
                    TextRow{"Minus256EightDigits", -256, "FFFFFF00"},
                    TextRow{"Int32Min", kMin, "80000000"}),
    RowName<TextRow>);

class HexForm : public testing::TestWithParam<TextRow> {};

TEST_P(HexForm, IsHashRedGreenBlue) {
  EXPECT_EQ(scheme::HexForm(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HexForm,
    testing::Values(TextRow{"White", kWhite, "#FFFFFF"}, TextRow{"Black", 0, "#000000"},
                    TextRow{"PureRedFirst", kPureRed, "#FF0000"},
                    TextRow{"PureBlueLast", kPureBlue, "#0000FF"},
                    TextRow{"Hex123456ReadsBackwards", 0x123456, "#563412"},
                    TextRow{"SmallComponentsPadded", 0x010203, "#030201"},
                    TextRow{"Blue999KeepsAllDigits", kBlue999, "#00003E7"},
                    TextRow{"JustAboveWhite", 16777216, "#0000100"},
                    TextRow{"MinusOneRedTakesEightDigits", -1, "#FFFFFFFF0000"},
                    TextRow{"Minus256GreenTakesEightDigits", -256, "#00FFFFFFFF00"},
                    TextRow{"Int32Max", kMax, "#FFFF7FFF"},
                    TextRow{"Int32Min", kMin, "#0000FFFF8000"}),
    RowName<TextRow>);

struct HexReadRow {
  const char* name;
  std::string text;
  std::optional<ColorValue> value;
};

class ParseHexForm : public testing::TestWithParam<HexReadRow> {};

TEST_P(ParseHexForm, ReadsHashAndSixDigitsOnly) {
  EXPECT_EQ(scheme::ParseHexForm(GetParam().text), GetParam().value);
}

TEST(ParseHexFormRoundTrip, ReadsBackEveryTwentyFourBitHexForm) {
  for (const ColorValue v : {0, kWhite, kPureRed, kPureBlue, 0x123456, 0x010203}) {
    EXPECT_EQ(scheme::ParseHexForm(scheme::HexForm(v)), v) << v;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseHexForm,
    testing::Values(HexReadRow{"White", "#FFFFFF", kWhite}, HexReadRow{"Black", "#000000", 0},
                    HexReadRow{"RedIsWrittenFirst", "#FF0000", kPureRed},
                    HexReadRow{"BlueIsWrittenLast", "#0000FF", kPureBlue},
                    HexReadRow{"LowerCaseDigits", "#56aBcd", 0xCDAB56},
                    HexReadRow{"BlanksAroundIt", " \t#563412\r\n", 0x123456},
                    HexReadRow{"Empty", "", std::nullopt},
                    HexReadRow{"OnlyBlanks", "   ", std::nullopt},
                    HexReadRow{"NoHash", "FFFFFF", std::nullopt},
                    HexReadRow{"FiveDigits", "#FFFFF", std::nullopt},
                    HexReadRow{"SevenDigits", "#FFFFFFF", std::nullopt},
                    HexReadRow{"WiderThanSixDigitsFromHexForm", "#00003E7", std::nullopt},
                    HexReadRow{"NotADigit", "#FFFFFG", std::nullopt},
                    HexReadRow{"SignInside", "#+FFFFF", std::nullopt},
                    HexReadRow{"PrefixInside", "#0x1234", std::nullopt},
                    HexReadRow{"BlankInside", "#FF FFF", std::nullopt},
                    HexReadRow{"TwoHashes", "##FFFFF", std::nullopt},
                    HexReadRow{"TextAfterIt", "#FFFFFF x", std::nullopt}),
    RowName<HexReadRow>);

class DecimalForm : public testing::TestWithParam<TextRow> {};

TEST_P(DecimalForm, IsPlainSignedDecimal) {
  EXPECT_EQ(scheme::DecimalForm(GetParam().value), GetParam().text);
}

TEST_P(DecimalForm, IsTheSameInTheCallersRoom) {
  scheme::DecimalRoom room;
  room.fill('9');
  EXPECT_EQ(scheme::DecimalForm(GetParam().value, room), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DecimalForm,
    testing::Values(TextRow{"White", kWhite, "16777215"}, TextRow{"Black", 0, "0"},
                    TextRow{"PureRed", kPureRed, "255"},
                    TextRow{"NoGroupingNoExponent", 100000000, "100000000"},
                    TextRow{"AboveWhite", kBlue999, "65470464"},
                    TextRow{"MinusOne", -1, "-1"},
                    TextRow{"Int32Max", kMax, "2147483647"},
                    TextRow{"Int32Min", kMin, "-2147483648"}),
    RowName<TextRow>);

// --- Reading integer text ------------------------------------------------------

struct ParseRow {
  std::string name;
  std::string text;
  std::optional<std::int32_t> value;  // none: the text is rejected
};

void PrintTo(const ParseRow& row, std::ostream* os) { *os << row.name; }

ParseRow Accepts(std::string name, std::string text, std::int32_t value) {
  return {std::move(name), std::move(text), value};
}
ParseRow Rejects(std::string name, std::string text) {
  return {std::move(name), std::move(text), std::nullopt};
}

// No accepted row reads as this, so a returned default is never mistaken for a value.
constexpr std::int32_t kFallback = -424242;

class ParseInteger : public testing::TestWithParam<ParseRow> {};

TEST_P(ParseInteger, ParseIntReadsOrRaisesConversionError) {
  const ParseRow& row = GetParam();
  if (row.value) {
    EXPECT_EQ(scheme::ParseInt(row.text), *row.value);
    return;
  }
  try {
    const std::int32_t read = scheme::ParseInt(row.text);
    ADD_FAILURE() << "accepted as " << read;
  } catch (const scheme::ConversionError& e) {
    EXPECT_EQ(std::string(e.what()), "'" + row.text + "' is not a valid integer value");
  }
}

TEST_P(ParseInteger, ParseIntOrReadsOrGivesTheDefault) {
  const ParseRow& row = GetParam();
  EXPECT_EQ(scheme::ParseIntOr(row.text, kFallback), row.value.value_or(kFallback));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseInteger,
    testing::Values(
        // Decimal
        Accepts("Decimal", "255", 255),
        Accepts("Zero", "0", 0),
        Accepts("PlusSign", "+7", 7),
        Accepts("MinusSign", "-12", -12),
        Accepts("MinusZero", "-0", 0),
        Accepts("LeadingZeros", "007", 7),
        Accepts("NegativeLeadingZeros", "-007", -7),
        Accepts("LeadingSpaces", "  42", 42),
        Accepts("LeadingSpacesBeforeSign", "  -5", -5),
        Accepts("Int32Max", "2147483647", kMax),
        Accepts("PlusInt32Max", "+2147483647", kMax),
        Accepts("MinusInt32Max", "-2147483647", -kMax),
        Accepts("LeadingZerosDoNotCountTowardTheLimit", "000000000002147483647", kMax),
        Rejects("JustAboveInt32Max", "2147483648"),
        Rejects("PlusJustAboveInt32Max", "+2147483648"),
        Rejects("Int32MinByDecimal", "-2147483648"),
        Rejects("FarAboveInt32Max", "99999999999999999999"),
        Rejects("TenDigitsThatWouldWrapTo1", "4294967297"),
        Rejects("TenDigitsThatWouldWrapToMinus1", "-4294967297"),
        // Hexadecimal
        Accepts("LowercaseHex", "$ff", 255),
        Accepts("UppercaseHex", "$FF", 255),
        Accepts("MixedCaseHex", "$aBcD", 0xABCD),
        Accepts("HexZero", "$0", 0),
        Accepts("LeadingSpacesBeforeHex", "  $10", 16),
        Accepts("HexAllOnesIsMinusOne", "$FFFFFFFF", -1),
        Accepts("HexInt32Max", "$7FFFFFFF", kMax),
        Accepts("HexInt32Min", "$80000000", kMin),
        Accepts("HexLeadingZerosDoNotCount", "$000000000FF", 255),
        Accepts("HexNineDigitsOneLeadingZero", "$0FFFFFFFF", -1),
        Rejects("NineSignificantHexDigits", "$100000000"),
        Rejects("NineHexFs", "$FFFFFFFFF"),
        Rejects("DollarAlone", "$"),
        Rejects("MinusBeforeDollar", "-$10"),
        Rejects("PlusBeforeDollar", "+$10"),
        Rejects("SpaceAfterDollar", "$ 10"),
        Rejects("NonHexAfterDollar", "$G"),
        Rejects("HexDigitsWithoutDollar", "ff"),
        Rejects("CStyleHex", "0x10"),
        Rejects("DollarAfterDigits", "1$0"),
        // Signs
        Rejects("PlusAlone", "+"),
        Rejects("MinusAlone", "-"),
        Rejects("DoubleMinus", "--1"),
        Rejects("PlusMinus", "+-1"),
        Rejects("SpaceAfterSign", "- 1"),
        // Blanks and other characters around the number
        Rejects("Empty", ""),
        Rejects("SpacesOnly", "   "),
        Rejects("TrailingSpace", "42 "),
        Rejects("SpaceInside", "1 5"),
        Rejects("LeadingTab", "\t5"),
        Rejects("TabAfterSpace", " \t5"),
        Rejects("LeadingLineFeed", "\n5"),
        Rejects("TrailingLineFeed", "5\n"),
        Rejects("Exponent", "1e3"),
        Rejects("DecimalPoint", "1.0"),
        Rejects("DigitGrouping", "1,000"),
        Rejects("Letters", "abc"),
        // Digits outside ASCII are not digits
        Rejects("Utf8RomanNumeralTwelve", "\xE2\x85\xAB"),
        Rejects("Utf8FullwidthFive", "\xEF\xBC\x95"),
        Rejects("Utf8ArabicIndicFive", "\xD9\xA5"),
        Rejects("Windows1252SuperscriptTwo", "\xB2"),
        Rejects("DigitThenNonAsciiByte", "5\xB2")),
    RowName<ParseRow>);

// A colour-panel box holds three positions, blanks kept. The colour reads it
// leniently, the preview strictly; both by ParseInt's number rules.
struct BoxTextRow {
  std::string name;
  std::string text;
  std::int32_t trimmedOrZero;
  std::optional<std::int32_t> withoutBlanks;  // none: ParseIntWithoutBlanks throws
};

void PrintTo(const BoxTextRow& row, std::ostream* os) { *os << row.name; }

class BoxText : public testing::TestWithParam<BoxTextRow> {};

TEST_P(BoxText, TrimmedReadCountsTheUnreadableAsZero) {
  EXPECT_EQ(scheme::ParseIntTrimmedOrZero(GetParam().text), GetParam().trimmedOrZero);
}

TEST_P(BoxText, ReadWithoutBlanksReadsOrRaisesConversionError) {
  const BoxTextRow& row = GetParam();
  if (row.withoutBlanks) {
    EXPECT_EQ(scheme::ParseIntWithoutBlanks(row.text), *row.withoutBlanks);
    return;
  }
  std::string unblanked = row.text;
  std::erase(unblanked, ' ');
  try {
    const std::int32_t read = scheme::ParseIntWithoutBlanks(row.text);
    ADD_FAILURE() << "accepted as " << read;
  } catch (const scheme::ConversionError& e) {
    EXPECT_EQ(std::string(e.what()), "'" + unblanked + "' is not a valid integer value");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BoxText,
    testing::Values(BoxTextRow{"ThreeDigits", "255", 255, 255},
                    BoxTextRow{"TrailingBlanks", "0  ", 0, 0},
                    BoxTextRow{"LeadingBlank", " 55", 55, 55},
                    BoxTextRow{"BlankBetweenDigits", "2 5", 0, 25},
                    BoxTextRow{"BlankBox", "   ", 0, std::nullopt},
                    BoxTextRow{"EmptyText", "", 0, std::nullopt},
                    BoxTextRow{"ProgramMinus", "-1 ", -1, -1},
                    BoxTextRow{"AboveTheComponentRange", "999", 999, 999},
                    BoxTextRow{"HexByParseIntsRules", "$ff", 255, 255},
                    BoxTextRow{"ControlCharactersTrimmed", "\t5\n", 5, std::nullopt},
                    BoxTextRow{"LowControlCharacterTrimmed", "\x1F" "7", 7, std::nullopt},
                    BoxTextRow{"MinusAlone", "-  ", 0, std::nullopt},
                    BoxTextRow{"BlankAfterMinus", "- 1", 0, -1},
                    BoxTextRow{"Letter", "1x ", 0, std::nullopt},
                    BoxTextRow{"Windows1252Byte", "5\xB2 ", 0, std::nullopt}),
    RowName<BoxTextRow>);

struct RoundTripRow {
  std::string name;
  ColorValue value;
};

void PrintTo(const RoundTripRow& row, std::ostream* os) { *os << row.name; }

class DecimalFormReadBack : public testing::TestWithParam<RoundTripRow> {};

TEST_P(DecimalFormReadBack, GivesTheSameValue) {
  EXPECT_EQ(scheme::ParseInt(scheme::DecimalForm(GetParam().value)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DecimalFormReadBack,
    testing::Values(RoundTripRow{"Zero", 0}, RoundTripRow{"One", 1}, RoundTripRow{"MinusOne", -1},
                    RoundTripRow{"PureRed", kPureRed}, RoundTripRow{"White", kWhite},
                    RoundTripRow{"JustAboveWhite", 16777216}, RoundTripRow{"MinusWhite", -kWhite},
                    RoundTripRow{"Blue999", kBlue999}, RoundTripRow{"Large", 123456789},
                    RoundTripRow{"LargeNegative", -123456789}, RoundTripRow{"Int32Max", kMax},
                    RoundTripRow{"JustAboveInt32Min", kMin + 1}),
    RowName<RoundTripRow>);

TEST(DecimalFormReadBack, Int32MinTextIsRejected) {
  EXPECT_EQ(scheme::ParseIntOr(scheme::DecimalForm(kMin), kFallback), kFallback);
}

// --- What gets painted ---------------------------------------------------------

struct PaintedRow {
  std::string name;
  ColorValue value;
  Rgb painted;
};

void PrintTo(const PaintedRow& row, std::ostream* os) { *os << row.name; }

class PaintedRgb : public testing::TestWithParam<PaintedRow> {};

TEST_P(PaintedRgb, TakesTheLowThreeBytes) {
  EXPECT_EQ(scheme::PaintedRgb(GetParam().value), GetParam().painted);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PaintedRgb,
    testing::Values(PaintedRow{"White", kWhite, {255, 255, 255}},
                    PaintedRow{"Black", 0, {0, 0, 0}},
                    PaintedRow{"RedIsLowByte", 0x123456, {0x56, 0x34, 0x12}},
                    PaintedRow{"HighByteIgnored", 0x7F123456, {0x56, 0x34, 0x12}},
                    PaintedRow{"Blue999KeepsLowByteOfBlue", kBlue999, {0, 0, 0xE7}},
                    PaintedRow{"JustAboveWhiteIsBlack", 16777216, {0, 0, 0}},
                    PaintedRow{"MinusOneIsWhite", -1, {255, 255, 255}},
                    PaintedRow{"Int32MinIsBlack", kMin, {0, 0, 0}}),
    RowName<PaintedRow>);

}  // namespace
