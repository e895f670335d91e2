// Pasted colour text: every form a web designer copies gives its colour, and
// text that is almost one of them gives none.
#include "scheme/PastedColor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using scheme::ColorValue;
using scheme::Compose;

struct Row {
  const char* name;
  std::string text;
  std::optional<ColorValue> color;  // nullopt: not a colour
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class PastedColorTest : public ::testing::TestWithParam<Row> {};

TEST_P(PastedColorTest, ReadsTheColour) {
  const Row& row = GetParam();
  EXPECT_EQ(scheme::ParsePastedColor(row.text), row.color) << '"' << row.text << '"';
}

// Compose takes blue, green, red; these rows read red, green, blue.
ColorValue FromRgb(int r, int g, int b) { return Compose(b, g, r); }
const ColorValue kPink = FromRgb(0xF7, 0xA8, 0xC8);

INSTANTIATE_TEST_SUITE_P(
    Forms, PastedColorTest,
    ::testing::Values(
        Row{"hash_six_digits", "#F7A8C8", kPink},
        Row{"hash_six_lower_case", "#f7a8c8", kPink},
        Row{"hash_six_mixed_case", "#F7a8C8", kPink},
        Row{"six_digits_without_hash", "F7A8C8", kPink},
        Row{"six_decimal_digits_read_as_hex", "102030", FromRgb(0x10, 0x20, 0x30)},
        Row{"hash_three_digits_doubled", "#FAC", FromRgb(0xFF, 0xAA, 0xCC)},
        Row{"hash_three_lower_case", "#fac", FromRgb(0xFF, 0xAA, 0xCC)},
        Row{"blanks_and_line_break_around", " \t#F7A8C8\r\n", kPink},
        Row{"rgb_integers", "rgb(247, 168, 200)", kPink},
        Row{"rgb_without_blanks", "rgb(247,168,200)", kPink},
        Row{"rgb_upper_case_and_loose_blanks", "RGB ( 247 ,168 , 200 )", kPink},
        Row{"rgb_bounds", "rgb(0, 255, 0)", FromRgb(0, 255, 0)},
        Row{"rgb_percentages", "rgb(100%, 0%, 50%)", FromRgb(255, 0, 128)},
        Row{"rgb_fractional_percentages", "rgb(96.9%, 65.9%, 78.4%)", kPink},
        Row{"declaration", "background-color: #f7a8c8;", kPink},
        Row{"declaration_without_semicolon", "color:#F7A8C8", kPink},
        Row{"declaration_upper_case_short_hex", "  COLOR : #FAC ;  ", FromRgb(0xFF, 0xAA, 0xCC)},
        Row{"declaration_with_rgb", "border-top-color: rgb(247, 168, 200);", kPink},
        Row{"declaration_of_custom_property", "--brand: F7A8C8;", kPink},
        Row{"declaration_important", "color: #f7a8c8 !important;", kPink},
        Row{"declaration_important_upper_case", "color: #F7A8C8 !IMPORTANT", kPink}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NotAColour, PastedColorTest,
    ::testing::Values(
        Row{"empty", "", std::nullopt},
        Row{"blanks_only", " \r\n", std::nullopt},
        Row{"words", "not a colour", std::nullopt},
        Row{"hash_alone", "#", std::nullopt},
        Row{"hash_five_digits", "#F7A8C", std::nullopt},
        Row{"hash_seven_digits", "#F7A8C8A", std::nullopt},
        Row{"hash_eight_digits_with_alpha", "#F7A8C8FF", std::nullopt},
        Row{"hash_four_digits", "#FACE", std::nullopt},
        Row{"hash_not_hex", "#G7A8C8", std::nullopt},
        Row{"hash_with_sign", "#+7A8C8", std::nullopt},
        Row{"blank_after_hash", "# F7A8C8", std::nullopt},
        Row{"three_digits_without_hash", "FAC", std::nullopt},
        Row{"decimal_number", "16777215", std::nullopt},
        Row{"two_codes", "#F7A8C8 #FFFFFF", std::nullopt},
        Row{"rgb_above_255", "rgb(256, 0, 0)", std::nullopt},
        Row{"rgb_negative", "rgb(-1, 0, 0)", std::nullopt},
        Row{"rgb_percentage_above_100", "rgb(100.5%, 0%, 0%)", std::nullopt},
        Row{"rgb_mixed_kinds", "rgb(100%, 0, 0)", std::nullopt},
        Row{"rgb_two_components", "rgb(1, 2)", std::nullopt},
        Row{"rgb_four_components", "rgb(1, 2, 3, 4)", std::nullopt},
        Row{"rgb_trailing_comma", "rgb(1, 2, 3,)", std::nullopt},
        Row{"rgb_empty_component", "rgb(1, , 3)", std::nullopt},
        Row{"rgb_fraction_without_percent", "rgb(1.5, 2, 3)", std::nullopt},
        Row{"rgb_exponent", "rgb(1e2, 0, 0)", std::nullopt},
        Row{"rgb_unclosed", "rgb(1, 2, 3", std::nullopt},
        Row{"rgb_text_after", "rgb(1, 2, 3) x", std::nullopt},
        Row{"rgba", "rgba(1, 2, 3, 0.5)", std::nullopt},
        Row{"hsl", "hsl(0, 100%, 50%)", std::nullopt},
        Row{"colour_name", "red", std::nullopt},
        Row{"declaration_of_a_name", "color: red;", std::nullopt},
        Row{"declaration_without_property", ": #F7A8C8;", std::nullopt},
        Row{"declaration_with_blank_in_property", "background color: #F7A8C8;", std::nullopt},
        Row{"declaration_without_value", "color: ;", std::nullopt},
        Row{"rule_with_braces", "a { color: #F7A8C8; }", std::nullopt},
        Row{"two_semicolons", "color: #F7A8C8;;", std::nullopt},
        Row{"code_with_semicolon_alone", "#F7A8C8;", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
