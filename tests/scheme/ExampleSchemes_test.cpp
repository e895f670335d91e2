// The example schemes shipped in schemes/: each loads through the program's
// own load, sets every element, carries the built-in hints, is exactly what
// a save of that scheme writes, and holds the colours its README table names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

// The README table under "### <scheme name>": one row per element, its
// cells trimmed. Stops at the next heading.
std::vector<std::vector<std::string>> TableRows(const std::string& scheme_name) {
  std::istringstream readme(ReadBytes(SchemePath("README.md")));
  const std::string heading = "### " + scheme_name;
  std::vector<std::vector<std::string>> rows;
  bool in_section = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind('#', 0) == 0) {
      if (in_section) break;
      in_section = line == heading;
      continue;
    }
    if (!in_section || line.rfind('|', 0) != 0) continue;
    if (line.rfind("|---", 0) == 0 || line.rfind("| Element ", 0) == 0) continue;
    std::vector<std::string> cells;
    std::istringstream cols(line.substr(1));
    for (std::string cell; std::getline(cols, cell, '|');) {
      const auto first = cell.find_first_not_of(' ');
      cells.push_back(first == std::string::npos
                          ? std::string()
                          : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    rows.push_back(cells);
  }
  return rows;
}

// Row by row, each element once (in the tables' order, Kether to Path32),
// with the hex the file holds, so the file and its documentation cannot
// drift apart.
TEST_P(ExampleScheme, MatchesItsReadmeTable) {
  ElementList elements = scheme::DefaultElements();
  scheme::LoadScheme(SchemePath(GetParam()), elements);
  const auto rows = TableRows(scheme::SchemeName(GetParam()));
  ASSERT_EQ(rows.size(), elements.size());
  std::vector<bool> seen(elements.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_GE(rows[i].size(), 3U) << "row " << i;
    const auto index = scheme::FindElement(elements, rows[i][0]);
    ASSERT_TRUE(index) << "row " << i << " names no element: " << rows[i][0];
    EXPECT_FALSE(seen[*index]) << rows[i][0] << " has two rows";
    seen[*index] = true;
    EXPECT_FALSE(rows[i][1].empty()) << rows[i][0] << " has no description";
    EXPECT_EQ(rows[i][2], scheme::HexForm(elements[*index].color)) << rows[i][0];
  }
}

const char* const kExamples[] = {"King Scale.ini", "Queen Scale.ini", "Prince Scale.ini",
                                 "Princess Scale.ini"};

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleScheme, testing::ValuesIn(kExamples),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find(' '));
                         });

// The README promises one value per colour name across the four scales: a
// description written the same way twice has the same hex both times.
TEST(ExampleSchemes, GiveOneNameOneValue) {
  std::map<std::string, std::string> first_seen;  // description -> "hex (scheme, element)"
  for (const char* file : kExamples) {
    const std::string name = scheme::SchemeName(file);
    for (const auto& row : TableRows(name)) {
      ASSERT_GE(row.size(), 3U) << name;
      const std::string where = " (" + name + ", " + row[0] + ")";
      const auto [it, added] = first_seen.emplace(row[1], row[2] + where);
      if (!added) {
        EXPECT_EQ(it->second.substr(0, 7), row[2])
            << '"' << row[1] << '"' << where << " differs from " << it->second;
      }
    }
  }
}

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
        ColourCase{"QueenChokmahGrey", "Queen Scale.ini", "Chokmah", "#808080"},
        ColourCase{"PrinceChokmahBluePearlGrey", "Prince Scale.ini", "Chokmah", "#A7B5C6"},
        ColourCase{"PrinceMalkuthCitrineQuarter", "Prince Scale.ini", "Malkuth", "#E4D00A"},
        ColourCase{"PrincePath26BlueBlack", "Prince Scale.ini", "Path26", "#101A33"},
        ColourCase{"PrincePath31ScarletGround", "Prince Scale.ini", "Path31", "#FF2400"},
        ColourCase{"PrincessKetherWhiteGround", "Princess Scale.ini", "Kether", "#FFFFFF"},
        ColourCase{"PrincessMalkuthBlackGround", "Princess Scale.ini", "Malkuth", "#0A0A0A"},
        ColourCase{"PrincessPath14BrightRose", "Princess Scale.ini", "Path14", "#FF007F"},
        ColourCase{"PrincessPath31VermilionGround", "Princess Scale.ini", "Path31", "#E34234"}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.row); });

}  // namespace
