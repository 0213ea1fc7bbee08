#include "output/captions/cea608_code.h"

#include <gtest/gtest.h>

#include <string>

namespace tandra::output {
namespace {

TEST(Cea608Parity, SetsBitSevenForAnEvenCountOfOnes) {
    EXPECT_EQ(with_parity(0x00), 0x80);
    EXPECT_EQ(with_parity(0x14), 0x94);
    EXPECT_EQ(with_parity(0x2C), 0x2C);
    EXPECT_EQ(with_parity(0x2D), 0xAD);
    EXPECT_EQ(with_parity(0x13), 0x13);
    EXPECT_EQ(with_parity(0x12), 0x92);
    EXPECT_EQ(with_parity(0xC8), 0xC8);  // bit 7 given is dropped first
    EXPECT_EQ(erase_displayed, (BytePair{0x94, 0x2C}));
    EXPECT_EQ(roll_up_two, (BytePair{0x94, 0x25}));
    EXPECT_EQ(carriage_return, (BytePair{0x94, 0xAD}));
    EXPECT_EQ(row15_white, (BytePair{0x94, 0x70}));
}

struct CodeCase {
    const char* name;
    char32_t c;
    Cea608Code code;
};

class Cea608Table : public testing::TestWithParam<CodeCase> {};

TEST_P(Cea608Table, SendsTheCharacterAsItsCode) {
    EXPECT_EQ(cea608_code(GetParam().c), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Cea608Table,
    testing::Values(
        CodeCase{"space", U' ', BasicCode{0x20}},
        CodeCase{"close_paren", U')', BasicCode{0x29}},
        CodeCase{"plus", U'+', BasicCode{0x2B}},
        CodeCase{"open_bracket", U'[', BasicCode{0x5B}},
        CodeCase{"close_bracket", U']', BasicCode{0x5D}},
        CodeCase{"capital_z", U'Z', BasicCode{0x5A}},
        CodeCase{"small_a", U'a', BasicCode{0x61}},
        CodeCase{"small_z", U'z', BasicCode{0x7A}},
        CodeCase{"a_acute", U'\u00E1', BasicCode{0x2A}},
        CodeCase{"e_acute", U'\u00E9', BasicCode{0x5C}},
        CodeCase{"i_acute", U'\u00ED', BasicCode{0x5E}},
        CodeCase{"o_acute", U'\u00F3', BasicCode{0x5F}},
        CodeCase{"u_acute", U'\u00FA', BasicCode{0x60}},
        CodeCase{"c_cedilla", U'\u00E7', BasicCode{0x7B}},
        CodeCase{"division", U'\u00F7', BasicCode{0x7C}},
        CodeCase{"capital_n_tilde", U'\u00D1', BasicCode{0x7D}},
        CodeCase{"n_tilde", U'\u00F1', BasicCode{0x7E}},
        CodeCase{"full_block", U'\u2588', BasicCode{0x7F}},
        CodeCase{"right_single_quote", U'\u2019', BasicCode{0x27}},
        CodeCase{"registered", U'\u00AE', SpecialCode{0x30}},
        CodeCase{"degree", U'\u00B0', SpecialCode{0x31}},
        CodeCase{"half", U'\u00BD', SpecialCode{0x32}},
        CodeCase{"inverted_question", U'\u00BF', SpecialCode{0x33}},
        CodeCase{"trade_mark", U'\u2122', SpecialCode{0x34}},
        CodeCase{"cent", U'\u00A2', SpecialCode{0x35}},
        CodeCase{"pound", U'\u00A3', SpecialCode{0x36}},
        CodeCase{"note", U'\u266A', SpecialCode{0x37}},
        CodeCase{"a_grave", U'\u00E0', SpecialCode{0x38}},
        CodeCase{"no_break_space", U'\u00A0', SpecialCode{0x39}},
        CodeCase{"e_grave", U'\u00E8', SpecialCode{0x3A}},
        CodeCase{"a_circumflex", U'\u00E2', SpecialCode{0x3B}},
        CodeCase{"e_circumflex", U'\u00EA', SpecialCode{0x3C}},
        CodeCase{"i_circumflex", U'\u00EE', SpecialCode{0x3D}},
        CodeCase{"o_circumflex", U'\u00F4', SpecialCode{0x3E}},
        CodeCase{"u_circumflex", U'\u00FB', SpecialCode{0x3F}},
        CodeCase{"asterisk", U'*', ExtendedCode{0x12, 0x28, '.'}},
        CodeCase{"backslash", U'\\', ExtendedCode{0x13, 0x2B, '/'}},
        CodeCase{"circumflex", U'^', ExtendedCode{0x13, 0x2C, ' '}},
        CodeCase{"low_line", U'_', ExtendedCode{0x13, 0x2D, '-'}},
        CodeCase{"grave", U'`', ExtendedCode{0x12, 0x26, '\''}},
        CodeCase{"left_brace", U'{', ExtendedCode{0x13, 0x29, '('}},
        CodeCase{"vertical_line", U'|', ExtendedCode{0x13, 0x2E, 'I'}},
        CodeCase{"right_brace", U'}', ExtendedCode{0x13, 0x2A, ')'}},
        CodeCase{"tilde", U'~', ExtendedCode{0x13, 0x2F, '-'}},
        CodeCase{"inverted_exclamation", U'\u00A1', ExtendedCode{0x12, 0x27, '!'}},
        CodeCase{"currency", U'\u00A4', ExtendedCode{0x13, 0x36, ' '}},
        CodeCase{"yen", U'\u00A5', ExtendedCode{0x13, 0x35, 'Y'}},
        CodeCase{"broken_bar", U'\u00A6', ExtendedCode{0x13, 0x37, 'I'}},
        CodeCase{"copyright", U'\u00A9', ExtendedCode{0x12, 0x2B, 'c'}},
        CodeCase{"left_guillemet", U'\u00AB', ExtendedCode{0x12, 0x3E, '"'}},
        CodeCase{"middle_dot", U'\u00B7', ExtendedCode{0x12, 0x2D, '.'}},
        CodeCase{"right_guillemet", U'\u00BB', ExtendedCode{0x12, 0x3F, '"'}},
        CodeCase{"capital_a_grave", U'\u00C0', ExtendedCode{0x12, 0x30, 'A'}},
        CodeCase{"capital_a_acute", U'\u00C1', ExtendedCode{0x12, 0x20, 'A'}},
        CodeCase{"capital_a_tilde", U'\u00C3', ExtendedCode{0x13, 0x20, 'A'}},
        CodeCase{"capital_a_ring", U'\u00C5', ExtendedCode{0x13, 0x38, 'A'}},
        CodeCase{"capital_c_cedilla", U'\u00C7', ExtendedCode{0x12, 0x32, 'C'}},
        CodeCase{"capital_e_acute", U'\u00C9', ExtendedCode{0x12, 0x21, 'E'}},
        CodeCase{"capital_i_grave", U'\u00CC', ExtendedCode{0x13, 0x23, 'I'}},
        CodeCase{"capital_o_stroke", U'\u00D8', ExtendedCode{0x13, 0x3A, 'O'}},
        CodeCase{"capital_u_diaeresis", U'\u00DC', ExtendedCode{0x12, 0x24, 'U'}},
        CodeCase{"sharp_s", U'\u00DF', ExtendedCode{0x13, 0x34, 's'}},
        CodeCase{"a_diaeresis", U'\u00E4', ExtendedCode{0x13, 0x31, 'a'}},
        CodeCase{"e_diaeresis", U'\u00EB', ExtendedCode{0x12, 0x36, 'e'}},
        CodeCase{"o_stroke", U'\u00F8', ExtendedCode{0x13, 0x3B, 'o'}},
        CodeCase{"u_diaeresis", U'\u00FC', ExtendedCode{0x12, 0x25, 'u'}},
        CodeCase{"en_dash", U'\u2013', ExtendedCode{0x12, 0x2A, '-'}},
        CodeCase{"em_dash", U'\u2014', ExtendedCode{0x12, 0x2A, '-'}},
        CodeCase{"left_single_quote", U'\u2018', ExtendedCode{0x12, 0x26, '\''}},
        CodeCase{"left_double_quote", U'\u201C', ExtendedCode{0x12, 0x2E, '"'}},
        CodeCase{"right_double_quote", U'\u201D', ExtendedCode{0x12, 0x2F, '"'}},
        CodeCase{"bullet", U'\u2022', ExtendedCode{0x12, 0x2D, '.'}},
        CodeCase{"service_mark", U'\u2120', ExtendedCode{0x12, 0x2C, ' '}},
        CodeCase{"box_down_right", U'\u250C', ExtendedCode{0x13, 0x3C, '+'}},
        CodeCase{"box_down_left", U'\u2510', ExtendedCode{0x13, 0x3D, '+'}},
        CodeCase{"box_up_right", U'\u2514', ExtendedCode{0x13, 0x3E, '+'}},
        CodeCase{"box_up_left", U'\u2518', ExtendedCode{0x13, 0x3F, '+'}},
        CodeCase{"tab_unmapped", U'\t', BasicCode{'?'}},
        CodeCase{"delete_unmapped", U'\u007F', BasicCode{'?'}},
        CodeCase{"euro_unmapped", U'\u20AC', BasicCode{'?'}},
        CodeCase{"cjk_unmapped", U'\u4E2D', BasicCode{'?'}},
        CodeCase{"emoji_unmapped", U'\U0001F600', BasicCode{'?'}},
        CodeCase{"replacement_unmapped", U'\uFFFD', BasicCode{'?'}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tandra::output
