#include "base/unicode.h"
#include "model/text_tokens/text_keys.h"


#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tandra {
namespace {

using namespace std::string_view_literals;

struct TextCase {
    std::string_view input;
    std::string_view expected;
};

template <size_t N>
void expect_texts(std::string (*map)(std::string_view), const TextCase (&cases)[N]) {
    for (const TextCase& c : cases) {
        EXPECT_EQ(map(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(LooseMatchKey, KeepsOnlyLettersAndNumbersEachLowerCased) {
    const TextCase cases[] = {
        {"Retro Games", "retrogames"},
        {"retro-games!", "retrogames"},
        {"Space Race 2", "spacerace2"},
        {"", ""},
        {" \t\u3000 ", ""},
        {"!?-.,;()[]", ""},
        {"\U0001F600\U0001F3AE", ""},
        {"a\tb\u0085c\x01", "abc"},
        {"a\xFF"
         "b",
         "ab"},                                        // ill-formed bytes read as U+FFFD, a symbol
        {"\u00BD", "\u00BD"},                          // one half is a number and has no case
        {"\u0663\u216B\u00B2", "\u0663\u217B\u00B2"},  // Nd, Nl (lowered) and No
        {"\u0130stanbul", "i\u0307stanbul"},
        {"\u03A3\u039F\u03A6\u039F\u03A3", "\u03C3\u03BF\u03C6\u03BF\u03C3"},  // no final form
        {"Caf\u00E9", "caf\u00E9"},
        {"Cafe\u0301", "cafe"},            // the combining accent is dropped, not composed
        {"\u1F00\u0345", "\u1F00\u0345"},  // an alphabetic combining mark stays
        {"Stra\u00DFe", "stra\u00DFe"},    // lower-cased, not folded
        {"STRA\u1E9EE", "stra\u00DFe"},
        {"\u212A", "k"},                               // Kelvin sign
        {"\uFF23\uFF21\uFF2D", "\uFF43\uFF41\uFF4D"},  // full-width stays full-width
        {"\u4E2D\u6587 1", "\u4E2D\u65871"},
    };
    expect_texts(loose_match_key, cases);
}

TEST(LowercaseComposedText, ComposesThenLowersEachCharacterAlone) {
    const TextCase cases[] = {
        {"", ""},
        {"E\u0301", "\u00E9"},
        {"Hello, World! 12", "hello, world! 12"},
        {"\uFF23\uFF21\uFF2D", "\uFF43\uFF41\uFF4D"},
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C3"},  // capital sigma: never final
        {"\u03BF\u03B4\u03BF\u03C2", "\u03BF\u03B4\u03BF\u03C2"},  // a written final form stays
        {"\u0130", "i\u0307"},
        {"\u212B", "\u00E5"},  // Angstrom sign composes to U+00C5 first
        {"Stra\u00DFe", "stra\u00DFe"},
        {"\u212A", "k"},
        {" \tA\u00A0", " \ta\u00A0"},  // white space and controls stay
    };
    expect_texts(lowercase_composed_text, cases);
}

TEST(FileNameSafeText, ReplacesEachUnsafeCharacterByOneUnderscore) {
    const TextCase cases[] = {
        {"12:30 | live?", "12_30 _ live_"},
        {"a\tb\nc", "a_b_c"},
        {"a\u0085b", "a_b"},
        {"\"*/:<>?\\|", "_________"},
        {"\0\x1F\x7F\u0080\u009F"sv, "_____"},
        {"...", "..."},
        {" .CON. ", " .CON. "},
        {"\u00A0\u00E9\U0001F600\u2028", "\u00A0\u00E9\U0001F600\u2028"},
        {"\uFF1A\uFF1F", "\uFF1A\uFF1F"},  // full-width colon and question mark are allowed
        {"a\xFF", "a\uFFFD"},
        {"", ""},
    };
    expect_texts(file_name_safe_text, cases);
    for (const TextCase& c : cases) {
        EXPECT_EQ(count_scalars(file_name_safe_text(c.input)), count_scalars(c.input));
    }
}

}  // namespace
}  // namespace tandra
