#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "json/read_error.h"
#include "json/record_errors.h"
#include "json/value.h"

namespace tandra::json {
namespace {

Found string_found(std::string_view text) {
    Found found;
    found.kind = Found::Kind::string;
    found.string = text;
    return found;
}

TEST(FoundDescription, NamesTheValueAsTheMessagesShowIt) {
    const struct {
        Value value;
        std::string_view description;
    } cases[] = {
        {Value(), "null"},
        {Value(true), "boolean `true`"},
        {Value(false), "boolean `false`"},
        {Value(3), "integer `3`"},
        {Value(-3), "integer `-3`"},
        {Value(std::numeric_limits<uint64_t>::max()), "integer `18446744073709551615`"},
        {Value(1.0), "floating point `1.0`"},
        {Value(0.1), "floating point `0.1`"},
        {Value(1e20), "floating point `1e20`"},
        {Value(-1.5e-7), "floating point `-1.5e-7`"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "floating point `NaN`"},
        {Value(-std::numeric_limits<double>::infinity()), "floating point `-inf`"},
        {Value("a"), "string \"a\""},
        {Value(Array{Value(1)}), "sequence"},
        {Value(Object{}), "map"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found_description(Found::of(c.value)), c.description);
    }
    Found unit;
    unit.kind = Found::Kind::unit;
    EXPECT_EQ(found_description(unit), "unit value");
    Found bytes;
    bytes.kind = Found::Kind::bytes;
    EXPECT_EQ(found_description(bytes), "byte array");
}

TEST(FoundDescription, EscapesQuotesBackslashesAndControlCharactersOfStrings) {
    const struct {
        std::string_view text;
        std::string_view description;
    } cases[] = {
        {"", R"(string "")"},
        {"say \"hi\"", R"(string "say \"hi\"")"},
        {"C:\\dir", R"(string "C:\\dir")"},
        {"a\tb\nc\rd", R"(string "a\tb\nc\rd")"},
        {std::string_view("\0\x1b\x7f\b", 4), R"(string "\u{0}\u{1b}\u{7f}\u{8}")"},
        {"\xc2\x85 next line", R"(string "\u{85} next line")"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80 /", "string \"caf\xc3\xa9 \xf0\x9f\x98\x80 /\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found_description(string_found(c.text)), c.description);
    }
}

// The plain form of a command's body: a float in decimal however large or small, a NUL as \0;
// what has no exponent or NUL reads as in the usual form.
TEST(FoundDescription, ThePlainFormWritesFloatsWithoutExponentAndNulAsBackslashZero) {
    const struct {
        Found found;
        std::string description;
    } cases[] = {
        {found_float(1e20), "floating point `100000000000000000000.0`"},
        {found_float(1e16), "floating point `10000000000000000.0`"},
        {found_float(-1.5e-7), "floating point `-0.00000015`"},
        {found_float(123.456), "floating point `123.456`"},
        {found_float(1234567.0), "floating point `1234567.0`"},
        {found_float(3.0), "floating point `3.0`"},
        {found_float(0.1), "floating point `0.1`"},
        {found_float(-0.0), "floating point `-0.0`"},
        {found_float(18446744073709551616.0), "floating point `18446744073709552000.0`"},
        {found_float(5e-324), "floating point `0." + std::string(323, '0') + "5`"},
        {found_float(1.7976931348623157e308),
         "floating point `179769313486231570" + std::string(291, '0') + ".0`"},
        {found_float(std::numeric_limits<double>::infinity()), "floating point `inf`"},
        {string_found(std::string_view("a\0b\x01", 4)), R"(string "a\0b\u{1}")"},
        {string_found("tab\t"), R"(string "tab\t")"},
    };
    for (auto c : cases) {
        c.found.plain = true;
        EXPECT_EQ(found_description(c.found), c.description);
    }
}

TEST(ExpectedNamesText, ListsOneTwoOrManyNames) {
    const std::string_view one[] = {"a"};
    const std::string_view two[] = {"fail", "continue"};
    const std::string_view four[] = {"restart", "queue", "skip", "parallel"};
    EXPECT_EQ(expected_names_text(one), "`a`");
    EXPECT_EQ(expected_names_text(two), "`fail` or `continue`");
    EXPECT_EQ(expected_names_text(four), "one of `restart`, `queue`, `skip`, `parallel`");
}

TEST(ReadErrors, BuildEveryMessageFormWithoutPosition) {
    const std::string_view shots[] = {"program", "scene", "source", "captures"};
    Found integer;
    integer.kind = Found::Kind::unsigned_int;
    integer.unsigned_int = 4294967296;
    const struct {
        ReadError error;
        std::string_view message;
    } cases[] = {
        {missing_member_error("kind"), "missing field `kind`"},
        {duplicate_member_error("type"), "duplicate field `type`"},
        {unknown_name_error("progam", shots),
         "unknown variant `progam`, expected one of `program`, `scene`, `source`, `captures`"},
        {unknown_name_error("x", {}), "unknown variant `x`, there are no variants"},
        {wrong_kind_error(Found::of(Value(5.0)), "u32"),
         "invalid type: floating point `5.0`, expected u32"},
        {bad_value_error(integer, "u32"), "invalid value: integer `4294967296`, expected u32"},
        {short_array_error(2, "struct Transaction with 4 elements"),
         "invalid length 2, expected struct Transaction with 4 elements"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.message, c.message);
        EXPECT_EQ(c.error.line, 0u);
        EXPECT_EQ(c.error.text(), c.message);
    }
}

TEST(ReadErrors, TakeATextPositionOnlyWhenTheyHaveNone) {
    const ReadError placed = with_text_position(missing_member_error("name"), 3, 7);
    EXPECT_EQ(placed.text(), "missing field `name` at line 3 column 7");
    EXPECT_EQ(with_text_position(placed, 9, 9), placed);
    EXPECT_EQ(with_text_position(ReadError{"x", 1, 0}, 5, 5).text(), "x at line 1 column 0");
}

}  // namespace
}  // namespace tandra::json
