#include "chat/text/text_filters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tandra::chat {
namespace {

struct FilterCase {
    const char* name;
    std::function<std::string(std::string_view)> filter;
    std::string input;
    std::string want;
};

TEST(TextFilters, KeepReplaceOrStopByCharacter) {
    const std::string e_acute = "\xC3\xA9", u_umlaut = "\xC3\xBC", two = "\xC2\xB2",
                      arabic_three = "\xD9\xA3", emoji = "\xF0\x9F\x98\x80";
    const auto letters2 = [](std::string_view t) { return first_ascii_letters(t, 2); };
    const auto chars3 = [](std::string_view t) { return first_chars(t, 3); };
    const FilterCase cases[] = {
        {"leading digits", leading_ascii_digits, "12ab3", "12"},
        {"leading digits, sign", leading_ascii_digits, "+12", ""},
        {"leading digits, letter", leading_ascii_digits, "a12", ""},
        {"all digits", keep_ascii_digits, "+05:30", "0530"},
        {"all digits, none", keep_ascii_digits, "ab", ""},
        {"letters 2", letters2, "u-s", "us"},
        {"letters 2, digit", letters2, "gb1", "gb"},
        {"letters 2, short", letters2, "x", "x"},
        {"letters 2, accent", letters2, e_acute + "a", "a"},
        {"ascii slug", keep_ascii_alnum_dash_underscore, "a" + e_acute + u_umlaut + "_b-c d.",
         "a_b-cd"},
        {"unicode slug", keep_alnum_dash_underscore,
         "@" + e_acute + u_umlaut + two + arabic_three + " _-." + emoji,
         e_acute + u_umlaut + two + arabic_three + "_-"},
        {"unicode alnum", keep_alnum, e_acute + two + "_- ." + emoji + "x", e_acute + two + "x"},
        {"ascii id", keep_ascii_alnum_dash, "ab_12-x!", "ab12-x"},
        {"separators", separators_to_spaces, "just_chatting-now", "just chatting now"},
        {"separators doubled", separators_to_spaces, "a__b", "a  b"},
        {"first chars counts characters", chars3, emoji + emoji + "ab", emoji + emoji + "a"},
        {"doubled", double_each_char, "f0a", "ff00aa"},
        {"doubled, wide", double_each_char, e_acute, e_acute + e_acute},
        {"angle brackets", drop_angle_brackets, "<b>Live</b>", "bLive/b"},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(c.filter(c.input), c.want) << c.name;
        EXPECT_EQ(c.filter(""), "") << c.name;
    }
    EXPECT_EQ(first_chars("abc", 0), "");
    EXPECT_EQ(first_chars(std::string(120, 'x'), 100), std::string(100, 'x'));
}

}  // namespace
}  // namespace tandra::chat
