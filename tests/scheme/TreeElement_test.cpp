// The built-in tree: each element's name, figure, bounds and hint at its place
// in the one list order; the hit test (bounds, later wins, right and bottom
// edges outside); the square a circle is drawn in; lookup by name.
#include "scheme/TreeElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>

namespace scheme {

void PrintTo(const Bounds& b, std::ostream* os) {
  *os << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}

}  // namespace scheme

namespace {

using scheme::Bounds;
using scheme::DefaultElements;
using scheme::ElementList;
using scheme::Kind;

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

const ElementList& Tree() {
  static const ElementList tree = DefaultElements();
  return tree;
}

// The name of the element a point hits, or "" for the bare panel.
std::string HitName(int x, int y) {
  const std::optional<std::size_t> hit = scheme::HitTest(Tree(), x, y);
  return hit ? Tree()[*hit].name : std::string();
}

// --- The element table, in list order -----------------------------------

struct ElementRow {
  std::string name;
  Kind kind;
  Bounds bounds;
  std::string hint;
};

// Sephiroth carry two short lines, paths three; lines are split by a lone CR.
const ElementRow kElements[] = {
    {"Path13", Kind::Rectangle, {112, 64, 17, 209}, "13-Gimel\rCamel\rG - 3|GML, Luna, II The High Priestess"},
    {"Path19", Kind::Rectangle, {52, 220, 133, 17}, "19-Teth\rSerpent\rT - 9|TYTh, Leo, XI Lust"},
    {"Path32", Kind::Rectangle, {112, 456, 17, 73}, "32-Tau\rTau\rT (soft) - 400|ThV, Saturn, XXI The Universe"},
    {"Path25", Kind::Rectangle, {112, 292, 17, 129}, "25-Samekh\rProp\rS - 60|SMK, Sagittarius, XIV Art"},
    {"Path14", Kind::Rectangle, {56, 104, 133, 17}, "14-Daleth\rDoor\rD - 4|DLTh, Venus, III The Empress"},
    {"Path18", Kind::Rectangle, {32, 140, 17, 73}, "18-Cheth\rFence\rCh - 8|ChYTh, Cancer, VII The Chariot"},
    {"Path16", Kind::Rectangle, {192, 136, 17, 73}, "16-Vau\rNail\rV, W - 6|VV, Taurus, V The Hierophant"},
    {"Path21", Kind::Rectangle, {192, 256, 17, 73}, "21-Kaph\rPalm\rK - 20,500|KPh, Jupiter, X Fortune"},
    {"Path27", Kind::Rectangle, {36, 348, 169, 17}, "27-Peh\rMouth\rP - 80, 800|PH, Mars, XVI The Tower"},
    {"Path23", Kind::Rectangle, {32, 240, 17, 105}, "23-Mem\rWater\rM - 40, 600|MYM, Water, XII The Hanged Man, (Cups) Queen's"},
    {"Kether", Kind::Circle, {84, 4, 73, 65}, "1-Kether\rCrown|KThR, Sphere of the Primum Mobile, Pluto, The 4 Aces, All 22 Atu"},
    {"Binah", Kind::Circle, {4, 80, 73, 65}, "3-Binah\rUnderstanding|BINH, Sphere of Saturn, The 4 Threes, The 4 Queens, All Cups"},
    {"Chesed", Kind::Circle, {164, 196, 73, 65}, "4-Chesed\rMercy|ChSD, Sphere of Jupiter, The 4 Fours"},
    {"Geburah", Kind::Circle, {4, 196, 73, 65}, "5-Geburah\rStrength|GBVRH, Sphere of Mars, The 4 Fives"},
    {"Tiphareth", Kind::Circle, {84, 260, 73, 65}, "6-Tiphareth\rBeauty|ThPARTh, Sphere of Sol, The 4 Sixes, The 4 Princes"},
    {"Netzach", Kind::Circle, {164, 324, 73, 65}, "7-Netzach\rVictory|NTzCh, Sphere of Venus, The 4 Sevens"},
    {"Hod", Kind::Circle, {4, 324, 73, 65}, "8-Hod\rSplendor|HVD, Sphere of Mercury, The 4 Eights"},
    {"Yesod", Kind::Circle, {84, 396, 73, 65}, "9-Yesod\rFoundation|YSVD, Sphere of Luna, The 4 Nines"},
    {"Malkuth", Kind::Circle, {84, 520, 73, 65}, "10-Malkuth\rKingdom|MLKVTh, Sphere of the Elements, The 4 Tens, The 4 Princesses"},
    {"Path20", Kind::Ellipse, {140, 252, 41, 17}, "20-Yod\rHand\rY - 10|YVD, Virgo, IX The Hermit"},
    {"Path22", Kind::Ellipse, {60, 252, 41, 17}, "22-Lamed\rOx Goad\rL - 30|LMD, Libra, VIII Adjustment"},
    {"Path12", Kind::Ellipse, {60, 72, 41, 17}, "12-Beth\rHouse\rB - 2|BYTh, Beth, Mercury, I The Magus"},
    {"Path11", Kind::Ellipse, {140, 72, 41, 17}, "11-Aleph\rOx\rA - 1|ALP, Aleph, Air, 0 The Fool, (Swords), Princes"},
    {"Path26", Kind::Ellipse, {60, 316, 41, 17}, "26-Ayin\rEye\rO - 70|OYN, Capricorn, XV The Devil"},
    {"Path24", Kind::Ellipse, {140, 316, 41, 17}, "24-Nun\rFish\rN - 50, 700|NVN, Scorpio, XIII Death"},
    {"Path30", Kind::Ellipse, {60, 384, 41, 17}, "30-Resh\rHead\rR - 200|RYSh, Sol, XIX The Sun"},
    {"Path28", Kind::Ellipse, {140, 384, 41, 17}, "28-Tzaddi\rFish-hook\rTz - 90, 900|TzDY, Aries, IV The Emperor"},
    // "\xC6" is the one Windows-1252 byte outside ASCII in the whole tree.
    {"Path31", Kind::Ellipse, {60, 468, 41, 17}, "31-Shin\rTooth\rSh - 300|ShYN, Fire, XX The \xC6" "on, (Wands) Knights"},
    {"Path29", Kind::Ellipse, {140, 468, 41, 17}, "29-Qoph\rBack of Head\r(K soft) - 100|QVPH, Pisces, XVIII The Moon"},
    {"Path17", Kind::Ellipse, {60, 180, 41, 17}, "17-Zayin\rSword\rZ - 7|ZYN, Gemini, VI The Lovers"},
    {"Path15", Kind::Ellipse, {144, 180, 41, 17}, "15-He\rWindow\rH - 5|HH, Aquarius, XVII The Star"},
    {"Chokmah", Kind::Circle, {164, 80, 73, 65}, "2-Chokmah\rWisdom|ChKMH, Sphere of the Zodiac - Fixed Stars, Neptune, The 4 Twos, The 4 Kings, All Wands"},
};
static_assert(std::size(kElements) == scheme::kElementCount);

class ElementTable : public testing::TestWithParam<std::size_t> {
 protected:
  const ElementRow& Expected() const { return kElements[GetParam()]; }
  const scheme::TreeElement& Actual() const { return Tree()[GetParam()]; }
};

TEST_P(ElementTable, HasItsNameAtItsPlace) { EXPECT_EQ(Actual().name, Expected().name); }

TEST_P(ElementTable, HasItsKind) { EXPECT_EQ(Actual().kind, Expected().kind); }

TEST_P(ElementTable, HasItsBounds) { EXPECT_EQ(Actual().bounds, Expected().bounds); }

TEST_P(ElementTable, HasItsBuiltInHintByteForByte) { EXPECT_EQ(Actual().hint, Expected().hint); }

TEST_P(ElementTable, StartsWhite) { EXPECT_EQ(Actual().color, 16777215); }

TEST_P(ElementTable, IsFoundByItsName) {
  EXPECT_EQ(scheme::FindElement(Tree(), Expected().name), std::optional<std::size_t>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(InListOrder, ElementTable,
                         testing::Range<std::size_t>(0, scheme::kElementCount),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return std::to_string(info.param + 1) + "_" + kElements[info.param].name;
                         });

TEST(ElementList, EndsWithChokmahAfterTheEllipses) { EXPECT_EQ(Tree().back().name, "Chokmah"); }

TEST(ElementList, KetherIsAtItsNamedIndex) { EXPECT_EQ(Tree()[scheme::kKether].name, "Kether"); }
TEST(ElementList, MalkuthIsAtItsNamedIndex) { EXPECT_EQ(Tree()[scheme::kMalkuth].name, "Malkuth"); }

TEST(ElementList, NamesAreUniqueIgnoringCase) {
  auto folded = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  for (std::size_t i = 0; i < Tree().size(); ++i)
    for (std::size_t j = i + 1; j < Tree().size(); ++j)
      EXPECT_NE(folded(Tree()[i].name), folded(Tree()[j].name)) << "elements " << i << " and " << j;
}

TEST(ElementList, OnlyPath31HoldsANonAsciiByteAndItIsAe) {
  for (const auto& element : Tree()) {
    std::string high;
    for (char c : element.hint)
      if (static_cast<unsigned char>(c) >= 0x80) high += c;
    EXPECT_EQ(high, element.name == "Path31" ? std::string("\xC6") : std::string()) << element.name;
  }
}

// --- Lookup by name --------------------------------------------------------

struct UnknownNameRow {
  std::string name;
  std::string text;
};

void PrintTo(const UnknownNameRow& row, std::ostream* os) { *os << row.name; }

class FindUnknownName : public testing::TestWithParam<UnknownNameRow> {};

TEST_P(FindUnknownName, FindsNothing) {
  EXPECT_EQ(scheme::FindElement(Tree(), GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Names, FindUnknownName,
                         testing::Values(UnknownNameRow{"Empty", ""},
                                         UnknownNameRow{"PathBeyondThe22", "Path33"},
                                         UnknownNameRow{"PathBelowThe22", "Path10"},
                                         UnknownNameRow{"NameWithTrailingSpace", "Kether "},
                                         UnknownNameRow{"PrefixOfAName", "Path1"},
                                         UnknownNameRow{"NameWithSuffix", "Chokmah2"}),
                         RowName<UnknownNameRow>);

// --- Hit test ---------------------------------------------------------------

struct HitRow {
  std::string name;
  int x;
  int y;
  std::string hits;  // "" for the bare panel
};

void PrintTo(const HitRow& row, std::ostream* os) { *os << row.name; }

class HitTest : public testing::TestWithParam<HitRow> {};

TEST_P(HitTest, PicksTheLastElementWhoseBoundsHoldThePoint) {
  EXPECT_EQ(HitName(GetParam().x, GetParam().y), GetParam().hits)
      << "at x " << GetParam().x << ", y " << GetParam().y;
}

INSTANTIATE_TEST_SUITE_P(
    Points, HitTest,
    testing::Values(
        // Overlaps: the later element in the list wins.
        HitRow{"SephiraOverEarlierBar", 120, 66, "Kether"},
        HitRow{"EllipseOverEarlierSephira", 170, 255, "Path20"},
        HitRow{"LaterChokmahOverEllipse", 170, 85, "Chokmah"},
        HitRow{"EllipseOverEarlierBinah", 71, 85, "Path12"},
        HitRow{"LaterBarOverEarlierBar", 120, 228, "Path19"},
        HitRow{"SephiraOverBarEnd", 120, 456, "Yesod"},
        HitRow{"EllipseBottomRowOverChesed", 174, 196, "Path15"},
        // Bounds, not figures: a circle's corner still hits it.
        HitRow{"SephiraCornerOutsideItsCircle", 85, 5, "Kether"},
        HitRow{"SephiraTopLeftPixel", 84, 4, "Kether"},
        // Right and bottom edges lie outside.
        HitRow{"SephiraLastPixel", 156, 68, "Kether"},
        HitRow{"SephiraRightEdge", 157, 68, ""},
        HitRow{"SephiraBottomEdge", 156, 69, ""},
        HitRow{"LeftOfSephira", 83, 4, ""},
        HitRow{"AboveSephira", 84, 3, ""},
        HitRow{"BarLeftColumn", 112, 370, "Path25"},
        HitRow{"BarLeftOfIt", 111, 370, ""},
        HitRow{"BarRightColumn", 128, 370, "Path25"},
        HitRow{"BarRightEdge", 129, 370, ""},
        HitRow{"EllipseLeftColumn", 144, 188, "Path15"},
        HitRow{"EllipseLeftOfIt", 143, 188, ""},
        HitRow{"EllipseNotAtItsMirrorPlace", 141, 188, ""},
        HitRow{"EllipseRightColumn", 184, 188, "Path15"},
        HitRow{"EllipseRightEdge", 185, 188, ""},
        HitRow{"EllipseTopRow", 160, 180, "Path15"},
        HitRow{"EllipseAboveIt", 160, 179, ""},
        HitRow{"EllipseBottomRow", 150, 196, "Path15"},
        HitRow{"EllipseBottomEdge", 150, 197, ""},
        // The bare panel.
        HitRow{"PanelTopLeftCorner", 0, 0, ""},
        HitRow{"PanelNearTopLeft", 5, 5, ""},
        HitRow{"PanelNearTopRight", 240, 5, ""},
        HitRow{"PanelBelowMalkuth", 236, 600, ""},
        HitRow{"NegativeCoordinates", -1, -1, ""}),
    RowName<HitRow>);

// --- The square a figure is drawn in ----------------------------------------

struct FigureRow {
  std::string name;
  Kind kind;
  Bounds bounds;
  Bounds figure;
};

void PrintTo(const FigureRow& row, std::ostream* os) { *os << row.name; }

class FigureBounds : public testing::TestWithParam<FigureRow> {};

TEST_P(FigureBounds, IsTheRectangleTheFigureIsInscribedIn) {
  EXPECT_EQ(scheme::FigureBounds(GetParam().kind, GetParam().bounds), GetParam().figure);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FigureBounds,
    testing::Values(
        FigureRow{"SephiraCircleIs65SquareFourRight", Kind::Circle, {84, 4, 73, 65}, {88, 4, 65, 65}},
        FigureRow{"TallCircleCentredVertically", Kind::Circle, {10, 20, 30, 50}, {10, 30, 30, 30}},
        FigureRow{"SquareCircleKeepsBounds", Kind::Circle, {3, 7, 9, 9}, {3, 7, 9, 9}},
        FigureRow{"OddWidthDifferenceRoundsDown", Kind::Circle, {10, 10, 8, 5}, {11, 10, 5, 5}},
        FigureRow{"OddHeightDifferenceRoundsDown", Kind::Circle, {0, 0, 5, 10}, {0, 2, 5, 5}},
        FigureRow{"CircleAtNegativePosition", Kind::Circle, {-10, -10, 13, 10}, {-9, -10, 10, 10}},
        FigureRow{"EllipseIsItsBounds", Kind::Ellipse, {140, 252, 41, 17}, {140, 252, 41, 17}},
        FigureRow{"RectangleIsItsBounds", Kind::Rectangle, {112, 64, 17, 209}, {112, 64, 17, 209}}),
    RowName<FigureRow>);

}  // namespace
