// The example schemes shipped in schemes/: each loads through the program's
// own load, sets every element, carries the built-in hints, and is exactly what
// a save of that scheme writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>

#include "scheme/ColorValue.h"
#include "scheme/SchemeFile.h"
#include "scheme/TreeElement.h"

namespace {

using scheme::ElementList;

const std::string kSchemes = VELORIN_SCHEMES;

std::string SchemePath(const std::string& file) { return kSchemes + "/" + file; }

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const scheme::TreeElement& Element(const ElementList& elements, const char* name) {
  const auto index = scheme::FindElement(elements, name);
  if (!index) throw std::logic_error(std::string("no element ") + name);
  return elements[*index];
}

// Every element starts with a hint that no file holds, so a hint that is still
// the built-in one after the load was read from the file, not kept.
ElementList StaleElements() {
  ElementList elements = scheme::DefaultElements();
  for (auto& e : elements) e.hint = "stale|" + e.name;
  return elements;
}

class ExampleScheme : public testing::TestWithParam<const char*> {};

TEST_P(ExampleScheme, SetsEveryColour) {
  ElementList elements = StaleElements();
  scheme::LoadScheme(SchemePath(GetParam()), elements);
  // A key missing from the file loads as 0; no shipped colour is pure black.
  for (const auto& e : elements) EXPECT_NE(e.color, scheme::kBlack) << e.name;
}

TEST_P(ExampleScheme, CarriesTheBuiltInHints) {
  ElementList elements = StaleElements();
  scheme::LoadScheme(SchemePath(GetParam()), elements);
  const ElementList defaults = scheme::DefaultElements();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(elements[i].hint, defaults[i].hint) << elements[i].name;
  }
}

TEST_P(ExampleScheme, IsWhatASaveWrites) {
  const std::string shipped = SchemePath(GetParam());
  ElementList elements = scheme::DefaultElements();
  scheme::LoadScheme(shipped, elements);

  const auto saved = std::filesystem::path(testing::TempDir()) /
                     (std::string("resaved ") + GetParam());
  std::filesystem::remove(saved);
  scheme::SaveScheme(saved.string(), elements);
  const std::string written = ReadBytes(saved);
  std::filesystem::remove(saved);

  EXPECT_EQ(written, ReadBytes(shipped));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleScheme,
                         testing::Values("King Scale.ini", "Queen Scale.ini"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find(' '));
                         });

struct ColourCase {
  const char* row;
  const char* file;
  const char* element;
  const char* hex;  // as the colour panel shows it, red first
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.row; }

class ExampleColour : public testing::TestWithParam<ColourCase> {};

TEST_P(ExampleColour, LoadsAsTabled) {
  const ColourCase& c = GetParam();
  ElementList elements = scheme::DefaultElements();
  scheme::LoadScheme(SchemePath(c.file), elements);
  EXPECT_EQ(scheme::HexForm(Element(elements, c.element).color), c.hex);
}

INSTANTIATE_TEST_SUITE_P(
    Tabled, ExampleColour,
    testing::Values(
        ColourCase{"KingBinahCrimson", "King Scale.ini", "Binah", "#DC143C"},
        ColourCase{"KingPath13Blue", "King Scale.ini", "Path13", "#0000FF"},
        ColourCase{"KingMalkuthYellow", "King Scale.ini", "Malkuth", "#FFFF00"},
        ColourCase{"KingChokmahSoftBlue", "King Scale.ini", "Chokmah", "#6CA6E0"},
        ColourCase{"KingPath31OrangeScarlet", "King Scale.ini", "Path31", "#FF4F00"},
        ColourCase{"QueenBinahNearBlack", "Queen Scale.ini", "Binah", "#0A0A0A"},
        ColourCase{"QueenTipharethGold", "Queen Scale.ini", "Tiphareth", "#FFD700"},
        ColourCase{"QueenMalkuthCitrine", "Queen Scale.ini", "Malkuth", "#E4D00A"},
        ColourCase{"QueenPath31Vermilion", "Queen Scale.ini", "Path31", "#E34234"},
        ColourCase{"QueenChokmahGrey", "Queen Scale.ini", "Chokmah", "#808080"}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.row); });

}  // namespace
