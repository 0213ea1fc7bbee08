#include "base/unicode.h"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

struct Utf8Case {
    std::string_view bytes;
    bool valid;
    // The scalars decoding gives, with U+FFFD for each maximal ill-formed subsequence.
    std::u32string scalars;
};

const Utf8Case utf8_cases[] = {
    {"", true, U""},
    {"a\0b"sv, true, U"a\0b"s},
    {"\x7F", true, U"\x7F"},
    {"\xC2\x80", true, U"\u0080"},
    {"\xDF\xBF", true, U"\u07FF"},
    {"\xE0\xA0\x80", true, U"\u0800"},
    {"\xED\x9F\xBF", true, U"\uD7FF"},
    {"\xEE\x80\x80", true, U"\uE000"},
    {"\xEF\xBF\xBD", true, U"\uFFFD"},
    {"\xF0\x90\x80\x80", true, U"\U00010000"},
    {"\xF0\x9F\x98\x80", true, U"\U0001F600"},
    {"\xF4\x8F\xBF\xBF", true, U"\U0010FFFF"},
    // Overlong forms of "/" and of U+07FF, U+FFFF.
    {"\xC0\xAF", false, U"\uFFFD\uFFFD"},
    {"\xC1\xBF", false, U"\uFFFD\uFFFD"},
    {"\xE0\x9F\xBF", false, U"\uFFFD\uFFFD\uFFFD"},
    {"\xF0\x8F\xBF\xBF", false, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    // Surrogates U+D800 and U+DFFF, and a CESU-8 pair.
    {"\xED\xA0\x80", false, U"\uFFFD\uFFFD\uFFFD"},
    {"\xED\xBF\xBF", false, U"\uFFFD\uFFFD\uFFFD"},
    {"\xED\xA0\xBD\xED\xB8\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    // Above U+10FFFF, and lead bytes that never occur.
    {"\xF4\x90\x80\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xF5\x80\x80\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"\xFF", false, U"\uFFFD"},
    // Stray continuation bytes.
    {"a\x80z", false, U"a\uFFFDz"},
    {"\xBF\xBF", false, U"\uFFFD\uFFFD"},
    // Truncated sequences: the well-formed prefix is one U+FFFD, the next character survives.
    {"\xE2\x82", false, U"\uFFFD"},
    {"\xE2\x82"
     "a",
     false, U"\uFFFDa"},
    {"\xF0\x9F\x98", false, U"\uFFFD"},
    {"\xF0\x9F\x98\xC3\xA9", false, U"\uFFFD\u00E9"},
    {"\xC3", false, U"\uFFFD"},
    {"x\xC3\xC3\xA9", false, U"x\uFFFD\u00E9"},
};

TEST(Utf8, ValidatesStrictlyAndDecodesEachIllFormedSubsequenceAsOneReplacement) {
    for (const Utf8Case& c : utf8_cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);

        std::u32string decoded;
        size_t pos = 0;
        while (std::optional<char32_t> scalar = decode_utf8_at(c.bytes, pos)) {
            ASSERT_LE(pos, c.bytes.size());
            decoded += *scalar;
        }
        EXPECT_EQ(pos, c.bytes.size());
        EXPECT_EQ(decoded, c.scalars);
        EXPECT_EQ(count_scalars(c.bytes), c.scalars.size());
    }
}

TEST(Utf8, DecodingAtTheEndGivesNothingAndLeavesThePosition) {
    size_t pos = 2;
    EXPECT_EQ(decode_utf8_at("ab", pos), std::nullopt);
    EXPECT_EQ(pos, 2u);
    pos = 7;
    EXPECT_EQ(decode_utf8_at("ab", pos), std::nullopt);
    EXPECT_EQ(pos, 7u);
}

TEST(Utf8, AppendEncodesEveryScalarAndReplacesTheRest) {
    for (const Utf8Case& c : utf8_cases) {
        if (!c.valid)
            continue;
        std::string out;
        for (char32_t scalar : c.scalars)
            append_utf8(out, scalar);
        EXPECT_EQ(out, c.bytes);
    }
    for (char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{~0u}}) {
        std::string out;
        append_utf8(out, bad);
        EXPECT_EQ(out, "\uFFFD") << static_cast<uint32_t>(bad);
    }
}

struct MappingCase {
    std::string_view input;
    std::string_view expected;
};

template <size_t N>
void expect_mapping(std::string (*map)(std::string_view), const MappingCase (&cases)[N]) {
    for (const MappingCase& c : cases) {
        EXPECT_EQ(map(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(Nfc, ComposesAndReordersButKeepsCompatibilityForms) {
    const MappingCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"e\u0301", "\u00E9"},  // é from e + combining acute
        {"\u00E9", "\u00E9"},
        {"A\u030A", "\u00C5"},                   // Å
        {"\u212B", "\u00C5"},                    // ANGSTROM SIGN is a singleton to Å
        {"\u1100\u1161\u11A8", "\uAC01"},        // conjoining jamo compose to one syllable
        {"q\u0323\u0307", "q\u0323\u0307"},      // no composite: order kept
        {"q\u0307\u0323", "q\u0323\u0307"},      // combining marks put in canonical order
        {"\u1E0B\u0323", "\u1E0D\u0307"},        // ḋ + dot below recomposes as ḍ + dot above
        {"\uFB01", "\uFB01"},                    // the ligature ﬁ is only a compatibility form
        {"\U0001D15E", "\U0001D157\U0001D165"},  // composition exclusion stays decomposed
        {"\U0001F600e\u0301", "\U0001F600\u00E9"},
    };
    expect_mapping(to_nfc, cases);
}

TEST(CaseMapping, FoldsLowersAndUppersWithFullMappings) {
    const MappingCase folding[] = {
        {"Straße", "strasse"},
        {"STRASSE", "strasse"},
        {"\u1E9E", "ss"},  // capital sharp s
        {"\uFB01le", "file"},
        {"ΟΔΟΣ", "οδοσ"},  // folding knows no final form
        {"οδος", "οδοσ"},
        {"\u0130", "i\u0307"},
        {"\U00010400", "\U00010428"},  // Deseret, four bytes each
    };
    const MappingCase lowering[] = {
        {"Straße", "straße"},
        {"ΟΔΟΣ", "οδος"},  // final sigma at the end of a word
        {"ΟΔΟΣ ΚΑΙ", "οδος και"},
        {"ΣΑ", "σα"},           // not final
        {"Σ", "σ"},             // a lone sigma is no word end
        {"\u0130", "i\u0307"},  // root locale: I with dot above keeps the dot
        {"I", "i"},
        {"\U00010400", "\U00010428"},
    };
    const MappingCase uppering[] = {
        {"Straße", "STRASSE"},
        {"\uFB01", "FI"},
        {"οδος", "ΟΔΟΣ"},
        {"i", "I"},             // root locale: no dotted capital I
        {"\u0149", "\u02BCN"},  // ŉ has a two-character upper case
        {"\U00010428", "\U00010400"},
    };
    expect_mapping(fold_case, folding);
    expect_mapping(to_lower, lowering);
    expect_mapping(to_upper, uppering);
}

// The root locale is fixed, so a Turkish default locale (dotless i) changes nothing.
class TurkishDefaultLocale : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = uloc_getDefault();
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("tr_TR", &status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(saved_.c_str(), &status);
    }

  private:
    std::string saved_;
};

TEST_F(TurkishDefaultLocale, CaseMappingIgnoresTheDefaultLocale) {
    EXPECT_EQ(to_lower("I"), "i");
    EXPECT_EQ(to_upper("i"), "I");
    EXPECT_EQ(to_lower("\u0130"), "i\u0307");
    EXPECT_EQ(fold_case("I"), "i");
}

TEST(Transforms, WriteAReplacementForEachIllFormedSubsequence) {
    const std::string_view bad =
        "A\xC3"
        "B\xED\xA0\x80"
        "e\xCC\x81\xF0\x9F\x98";
    EXPECT_EQ(to_nfc(bad), "A\uFFFDB\uFFFD\uFFFD\uFFFD\u00E9\uFFFD");
    EXPECT_EQ(to_lower(bad), "a\uFFFDb\uFFFD\uFFFD\uFFFDe\u0301\uFFFD");
    EXPECT_EQ(to_upper(bad), "A\uFFFDB\uFFFD\uFFFD\uFFFDE\u0301\uFFFD");
    EXPECT_EQ(fold_case(bad), "a\uFFFDb\uFFFD\uFFFD\uFFFDe\u0301\uFFFD");
    EXPECT_EQ(with_replacement_characters(bad), "A\uFFFDB\uFFFD\uFFFD\uFFFDe\u0301\uFFFD");
    EXPECT_EQ(with_replacement_characters("Stra\u00DFe \U0001F600"), "Stra\u00DFe \U0001F600");
}

TEST(WhiteSpace, IsTheWhiteSpaceProperty) {
    const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,
                               0x85,   0xA0,   0x1680, 0x2000, 0x2005, 0x200A,
                               0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t c : spaces) {
        EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<uint32_t>(c);
    }
    // Look-alikes that are not White_Space: zero-width space and joiners, BOM, Mongolian vowel
    // separator (no longer a space), information separators, and values outside Unicode.
    const char32_t others[] = {0x00,   0x08,   0x0E,   0x1C,   0x1F,   'a',      0x180E,
                               0x200B, 0x200D, 0x2060, 0xFEFF, 0xFFFD, 0x110000, 0xFFFFFFFF};
    for (char32_t c : others) {
        EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(WhiteSpace, TrimRemovesWhiteSpaceOfEveryKindAtBothEndsOnly) {
    const MappingCase cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\u3000\u0085\u00A0", ""},
        {"name", "name"},
        {"  two words  ", "two words"},
        {"\u3000name\u3000", "name"},
        {"\u0085\u00A0\u2028name\u2029\u202F\u205F\u1680", "name"},
        {"\u2000a \u3000b\u200A", "a \u3000b"},    // inner white space stays
        {"\u200Bname\uFEFF", "\u200Bname\uFEFF"},  // zero-width characters are not spaces
        {" \U0001F600 ", "\U0001F600"},
        {" \xC2 ", "\xC2"},         // an ill-formed byte is not white space
        {"\xE3\x80 ", "\xE3\x80"},  // nor is a truncated U+3000
    };
    expect_mapping([](std::string_view t) { return std::string(trim_white_space(t)); }, cases);
    const std::string_view text = "  x ";
    EXPECT_EQ(trim_white_space(text).data(), text.data() + 2);  // a view, not a copy
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(CharacterClasses, AlphabeticAndNumberFollowTheCharacterDatabase) {
    struct Case {
        char32_t c;
        bool alphabetic;
        bool number;
    };
    const Case cases[] = {
        {U'a', true, false},        {U'Z', true, false},      {U'\u00E9', true, false},
        {U'\u4E2D', true, false},   // a Han ideograph
        {U'\u0345', true, false},   // combining ypogegrammeni is Other_Alphabetic
        {U'\u0301', false, false},  // the combining acute accent is not
        {U'5', false, true},        {U'\u0663', false, true},  // Arabic-Indic digit three (Nd)
        {U'\u00BD', false, true},                              // one half (No)
        {U'\u00B2', false, true},                              // superscript two (No)
        {U'\u216B', true, true},  // Roman numeral twelve (Nl) is also alphabetic
        {U'\u3007', true, true},  // ideographic number zero (Nl)
        {U'!', false, false},       {U' ', false, false},     {U'\U0001F600', false, false},
        {U'_', false, false},       {0xD800, false, false},   {0x110000, false, false},
        {0xFFFFFFFF, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_alphabetic(c.c), c.alphabetic) << std::hex << static_cast<uint32_t>(c.c);
        EXPECT_EQ(is_number(c.c), c.number) << std::hex << static_cast<uint32_t>(c.c);
    }
}

std::string lower_case_of(char32_t c) {
    std::string out;
    append_lower_case(out, c);
    return out;
}

TEST(CharacterLowerCase, MapsEachCharacterAloneWithoutTheFinalSigmaRule) {
    const std::pair<char32_t, std::string_view> cases[] = {
        {U'A', "a"},
        {U'a', "a"},
        {U'\u00C9', "\u00E9"},
        {U'\u03A3', "\u03C3"},  // capital sigma: never the final form
        {U'\u03C2', "\u03C2"},  // the final form itself stays
        {U'\u0130', "i\u0307"},
        {U'I', "i"},
        {U'\u212A', "k"},       // Kelvin sign
        {U'\u1E9E', "\u00DF"},  // capital sharp s lowers to ß, not ss
        {U'\u00DF', "\u00DF"},
        {U'\uFF23', "\uFF43"},  // full-width C to full-width c
        {U'\u216B', "\u217B"},  // Roman numerals have small forms
        {U'\u1F88', "\u1F80"},  // a title-case letter with iota subscript
        {U'\U00010400', "\U00010428"},
        {U'5', "5"},
        {0xD800, "\uFFFD"},
        {0x110000, "\uFFFD"},
    };
    for (const auto& [c, lower] : cases) {
        EXPECT_EQ(lower_case_of(c), lower) << std::hex << static_cast<uint32_t>(c);
    }
}

// A character alone has no context, so the full lower-case mapping of a one-character text must
// agree with the per-character mapping everywhere; planes 0 and 1 hold every cased script.
TEST(CharacterLowerCase, AgreesWithTheFullMappingOfEachCharacterAlone) {
    for (char32_t c = 0; c < 0x20000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string text;
        append_utf8(text, c);
        ASSERT_EQ(lower_case_of(c), to_lower(text)) << std::hex << static_cast<uint32_t>(c);
    }
}

}  // namespace
}  // namespace tandra
