// The model's part of exporting: which suffix names which format, the painted
// hex form, and Windows-1252 hints as UTF-8. The formats themselves are read
// back by real parsers in the window tests (tests/ui/tst_Export.cpp).
#include "scheme/Export.h"
#include "scheme/TreeElement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

namespace {

using scheme::ExportFormat;

struct SuffixRow {
  std::string name;
  std::string path;
  std::optional<ExportFormat> format;
};
void PrintTo(const SuffixRow& row, std::ostream* os) { *os << row.name; }

class ExportSuffix : public testing::TestWithParam<SuffixRow> {};

TEST_P(ExportSuffix, PicksTheFormat) {
  EXPECT_EQ(scheme::ExportFormatFor(GetParam().path), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExportSuffix,
    testing::Values(SuffixRow{"css", "a/b.css", ExportFormat::Css},
                    SuffixRow{"html", "b.html", ExportFormat::Html},
                    SuffixRow{"htm", "b.htm", ExportFormat::Html},
                    SuffixRow{"upper_case", "TREE.SVG", ExportFormat::Svg},
                    SuffixRow{"last_dot_counts", "x.svg.png", ExportFormat::Png},
                    SuffixRow{"gpl", "King Scale.gpl", ExportFormat::Gpl},
                    SuffixRow{"no_suffix", "tree", std::nullopt},
                    SuffixRow{"dot_file", "dir/.png", std::nullopt},
                    SuffixRow{"dot_in_folder_only", "a.png/tree", std::nullopt},
                    SuffixRow{"unknown", "tree.txt", std::nullopt},
                    SuffixRow{"empty", "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A row added to the format table is all it takes for its suffixes to be read.
TEST(ExportFormatTable, EverySpellingOfARowNamesItsFormatInAnyCase) {
  for (const scheme::ExportFormatRow& row : scheme::kExportFormats) {
    EXPECT_NE(scheme::ExportSuffixList().find(row.suffix), std::string_view::npos) << row.suffix;
    for (const std::string_view suffix : {row.suffix, row.alsoSuffix}) {
      if (suffix.empty()) continue;
      std::string upper(suffix);
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(scheme::ExportFormatFor("dir/tree" + std::string(suffix)), row.format) << suffix;
      EXPECT_EQ(scheme::ExportFormatFor("TREE" + upper), row.format) << upper;
    }
  }
}

struct Utf8Row {
  std::string name;
  std::string bytes;
  std::string utf8;
};
void PrintTo(const Utf8Row& row, std::ostream* os) { *os << row.name; }

class Windows1252ToUtf8 : public testing::TestWithParam<Utf8Row> {};

TEST_P(Windows1252ToUtf8, MapsEveryByte) {
  EXPECT_EQ(scheme::Utf8FromWindows1252(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Windows1252ToUtf8,
    testing::Values(Utf8Row{"ascii_and_controls_unchanged", "a\r\x01|~\x7F", "a\r\x01|~\x7F"},
                    Utf8Row{"euro", "\x80", "\xE2\x82\xAC"},
                    Utf8Row{"quotes_and_dash", "\x93\x94\x96",
                            "\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93"},
                    Utf8Row{"undefined_bytes", "\x81\x8D\x8F\x90\x9D",
                            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    Utf8Row{"y_diaeresis_9f", "\x9F", "\xC5\xB8"},
                    Utf8Row{"no_break_space", "\xA0", "\xC2\xA0"},
                    Utf8Row{"ae_of_path31", "\xC6", "\xC3\x86"},
                    Utf8Row{"last_byte", "\xFF", "\xC3\xBF"}),
    [](const auto& info) { return info.param.name; });

// The scheme name is a file name: UTF-8 kept, each byte that starts no
// character replaced by U+FFFD (the palette's Name line shows it plainly).
class SchemeNameUtf8 : public testing::TestWithParam<Utf8Row> {};

TEST_P(SchemeNameUtf8, KeepsCharactersAndReplacesEachStrayByte) {
  const std::string palette = scheme::ExportGpl(scheme::DefaultElements(), GetParam().bytes);
  const std::string line = "Name: " + GetParam().utf8 + "\n";
  EXPECT_NE(palette.find(line), std::string::npos) << palette.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SchemeNameUtf8,
    testing::Values(Utf8Row{"ascii", "King", "King"},
                    Utf8Row{"two_three_and_four_bytes", "\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80",
                            "\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    Utf8Row{"lone_continuation", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
                    Utf8Row{"no_lead_byte", "\xF8" "a", "\xEF\xBF\xBD" "a"},
                    Utf8Row{"cut_at_the_end", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
                    Utf8Row{"cut_before_ascii", "\xE2" "ab", "\xEF\xBF\xBD" "ab"},
                    Utf8Row{"overlong_each_byte", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    Utf8Row{"surrogate_each_byte", "\xED\xA0\x80",
                            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    Utf8Row{"beyond_10ffff", "\xF4\x90\x80\x80" "a",
                            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "a"}),
    [](const auto& info) { return info.param.name; });

struct HexRow {
  std::string name;
  scheme::ColorValue value;
  std::string hex;
};
void PrintTo(const HexRow& row, std::ostream* os) { *os << row.name; }

class PaintedHexForm : public testing::TestWithParam<HexRow> {};

TEST_P(PaintedHexForm, IsTheLowThreeBytesRedFirst) {
  EXPECT_EQ(scheme::PaintedHex(GetParam().value), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(Values, PaintedHexForm,
                         testing::Values(HexRow{"white", 16777215, "#FFFFFF"},
                                         HexRow{"red", 255, "#FF0000"},
                                         HexRow{"blue", 16711680, "#0000FF"},
                                         HexRow{"high_bits_ignored", 0x7F123456, "#563412"},
                                         HexRow{"minus_one", -1, "#FFFFFF"},
                                         HexRow{"most_negative", -2147483647 - 1, "#000000"},
                                         HexRow{"bit_24_only", 16777216, "#000000"}),
                         [](const auto& info) { return info.param.name; });

// A hint's line breaks in each export: a CR, or a CR LF, is one break.
struct BreakRow {
  std::string name;
  std::string hint;
  std::string (*exporter)(const scheme::ElementList&, std::string_view);
  std::string expected;
};
void PrintTo(const BreakRow& row, std::ostream* os) { *os << row.name; }

class HintLineBreaks : public testing::TestWithParam<BreakRow> {};

TEST_P(HintLineBreaks, AreOneBreakEach) {
  scheme::ElementList elements = scheme::DefaultElements();
  elements[scheme::FindElement(elements, "Path25").value()].hint = GetParam().hint;
  const std::string out = GetParam().exporter(elements, "test");
  EXPECT_NE(out.find(GetParam().expected), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Exports, HintLineBreaks,
    testing::Values(
        BreakRow{"page_long_part_cr_lf", "s|a\r\nb", scheme::ExportHtml, "<td class=\"hint\">a\nb</td>"},
        BreakRow{"page_long_part_cr", "s|a\rb", scheme::ExportHtml, "<td class=\"hint\">a\nb</td>"},
        BreakRow{"page_short_part_cr_lf", "a\r\nb|l", scheme::ExportHtml, "<td class=\"hint\">a\nb</td>"},
        BreakRow{"drawing_title_cr_lf", "a\r\nb|l", scheme::ExportSvg, "<title>a\nb</title>"},
        BreakRow{"style_sheet_cr_lf", "a\r\nb|l", scheme::ExportCss, "a / b */"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
