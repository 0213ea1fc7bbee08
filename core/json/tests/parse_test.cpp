#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra::json {
namespace {

std::string error_text(std::string_view text) {
    auto parsed = parse_json_value(text);
    if (parsed) {
        return "parsed: " + to_compact_text(*parsed);
    }
    return parsed.error().text();
}

Value parsed(std::string_view text) {
    auto value = parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text << ": " << value.error().text();
    return value ? std::move(*value) : Value();
}

TEST(ParseJsonValue, RefusesBadSyntaxWithTheMessageAndPosition) {
    const struct {
        std::string_view text;
        std::string_view error;
    } cases[] = {
        // Where a value must stand.
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"x", "expected value at line 1 column 1"},
        {"  ]", "expected value at line 1 column 3"},
        {"\xef\xbb\xbf{}", "expected value at line 1 column 1"},
        // Literals.
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
        {"trUe", "expected ident at line 1 column 3"},
        {"fals", "EOF while parsing a value at line 1 column 4"},
        {"[falsy]", "expected ident at line 1 column 6"},
        {"None", "expected value at line 1 column 1"},
        // Arrays.
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1, ]", "trailing comma at line 1 column 5"},
        {"[,1]", "expected value at line 1 column 2"},
        {"[1}", "expected `,` or `]` at line 1 column 3"},
        // Objects.
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
        {"{\"a\":1]", "expected `,` or `}` at line 1 column 7"},
        // After the value.
        {"[1]x", "trailing characters at line 1 column 4"},
        {"1 2", "trailing characters at line 1 column 3"},
        {"{}\n \n x", "trailing characters at line 3 column 2"},
        {"nullnull", "trailing characters at line 1 column 5"},
        // Positions count lines from 1 and bytes within the line.
        {"[\n  1,\n  2\n  3]", "expected `,` or `]` at line 4 column 3"},
        {"[\r\n1 x]", "expected `,` or `]` at line 2 column 3"},
        {"[\"\xc3\xa9\" x]", "expected `,` or `]` at line 1 column 7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_text(c.text), c.error) << c.text;
    }
}

TEST(ParseJsonValue, RefusesBadStringsWithTheMessageAndPosition) {
    const struct {
        std::string_view text;
        std::string_view error;
    } cases[] = {
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"a\\", "EOF while parsing a string at line 1 column 3"},
        {"\"a\tb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
         "column 3"},
        {"\"a\nb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 2 "
         "column 0"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\U0041\"", "invalid escape at line 1 column 3"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        // A trailing surrogate alone is refused with serde_json's message for lone surrogates.
        {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column 9"},
        {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\uD800\\uD800\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\uD800", "EOF while parsing a string at line 1 column 7"},
        {"\"\\uD800\\", "EOF while parsing a string at line 1 column 8"},
        // Invalid UTF-8 is reported once the string is complete, after its closing quote.
        {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
        {"[\"ab\xc3\"]", "invalid unicode code point at line 1 column 6"},
        {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
        {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 4"},
        {"\"\xf4\x90\x80\x80\"", "invalid unicode code point at line 1 column 6"},
        {"\"\xff\\x\"", "invalid escape at line 1 column 4"},
        {"\"\xff", "EOF while parsing a string at line 1 column 2"},
        {"{\"\xff\":1}", "invalid unicode code point at line 1 column 4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_text(c.text), c.error) << c.text;
    }
}

TEST(ParseJsonValue, RefusesBadNumbersWithTheMessageAndPosition) {
    const struct {
        std::string_view text;
        std::string_view error;
    } cases[] = {
        {"01", "invalid number at line 1 column 2"},
        {"-01", "invalid number at line 1 column 3"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-x", "invalid number at line 1 column 2"},
        {"[-]", "invalid number at line 1 column 3"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.x", "invalid number at line 1 column 3"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+", "EOF while parsing a value at line 1 column 3"},
        {"1ex", "invalid number at line 1 column 3"},
        {"[1e]", "invalid number at line 1 column 4"},
        {".5", "expected value at line 1 column 1"},
        {"+1", "expected value at line 1 column 1"},
        {"1e400", "number out of range at line 1 column 5"},
        {"[-1.5e308, 1e309]", "number out of range at line 1 column 16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_text(c.text), c.error) << c.text;
    }
    EXPECT_EQ(error_text("1" + std::string(400, '0')), "number out of range at line 1 column 401");
    EXPECT_EQ(error_text("1e99999999999"), "number out of range at line 1 column 12");
}

TEST(ParseJsonValue, TypesNumbersAsTheValueTreeHoldsThem) {
    constexpr uint64_t u64_max = std::numeric_limits<uint64_t>::max();
    constexpr int64_t i64_min = std::numeric_limits<int64_t>::min();
    const struct {
        std::string_view text;
        Value value;
    } cases[] = {
        {"0", Value(uint64_t{0})},
        {"7", Value(uint64_t{7})},
        {"18446744073709551615", Value(u64_max)},
        {"18446744073709551616", Value(18446744073709551616.0)},
        {"-1", Value(int64_t{-1})},
        {"-9223372036854775808", Value(i64_min)},
        {"-9223372036854775809", Value(-9223372036854775809.0)},
        {"-18446744073709551615", Value(-18446744073709551615.0)},
        {"1.0", Value(1.0)},
        {"2e3", Value(2000.0)},
        {"1E2", Value(100.0)},
        {"1e+2", Value(100.0)},
        {"25e-1", Value(2.5)},
        {"0.1", Value(0.1)},
        {"-0.0", Value(-0.0)},
        {"1.7976931348623157e308", Value(std::numeric_limits<double>::max())},
        {"5e-324", Value(std::numeric_limits<double>::denorm_min())},
        // Correct rounding, including the halfway and the hard cases.
        {"9007199254740993", Value(uint64_t{9007199254740993})},
        {"9007199254740993.0", Value(9007199254740992.0)},
        {"2.2250738585072011e-308", Value(2.2250738585072011e-308)},
        {"0.30000000000000004", Value(0.30000000000000004)},
        // Too small to be told from zero.
        {"1e-400", Value(0.0)},
        {"1e-99999999999", Value(0.0)},
        {"0e99999999999", Value(0.0)},
    };
    for (const auto& c : cases) {
        const Value v = parsed(c.text);
        EXPECT_EQ(v, c.value) << c.text << " read as " << to_compact_text(v);
    }
}

TEST(ParseJsonValue, ReadsMinusZeroAsANegativeFloat) {
    for (std::string_view text : {"-0", "-0.0", "-0e5", "-1e-400"}) {
        const Value v = parsed(text);
        const double* d = std::get_if<double>(&v.data);
        ASSERT_NE(d, nullptr) << text;
        EXPECT_TRUE(*d == 0 && std::signbit(*d)) << text;
    }
}

TEST(ParseJsonValue, DecodesEscapesAndKeepsUtf8) {
    const struct {
        std::string_view text;
        std::string_view value;
    } cases[] = {
        {R"("plain")", "plain"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xc3\xa9\xe2\x82\xac"},
        {R"("\uD83D\uDE00!")", "\xf0\x9f\x98\x80!"},
        {R"("\udbff\udfff")", "\xf4\x8f\xbf\xbf"},
        {"\"caf\xc3\xa9 \xf0\x9f\x8e\xac\"", "caf\xc3\xa9 \xf0\x9f\x8e\xac"},
        {"\"a\x7f\"", "a\x7f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(c.text), Value(c.value)) << c.text;
    }
    EXPECT_EQ(parsed(R"("a\u0000b")"), Value(std::string("a\0b", 3)));
}

TEST(ParseJsonValue, KeepsTheLastOfRepeatedKeysAndOrdersMembersByBytes) {
    const Value v = parsed(R"({"r": 1, "b": true, "r": 2, "B": null, "\u00e9": 0, "a": []})");
    const Object& o = *v.if_object();
    std::vector<std::string> keys;
    for (const auto& [key, member] : o) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "r", "\xc3\xa9"}));
    EXPECT_EQ(*v.find("r"), Value(uint64_t{2}));
}

TEST(ParseJsonValue, AllowsOnlyJsonWhiteSpaceAroundTokens) {
    EXPECT_EQ(parsed(" \t\r\n[ 1 ,\t{ \"a\" : null } ]\r\n "),
              Value(Array{Value(uint64_t{1}), Value(Object{{"a", Value()}})}));
    EXPECT_EQ(error_text("[1,\f2]"), "expected value at line 1 column 4");
    EXPECT_EQ(error_text("1\v"), "trailing characters at line 1 column 2");
}

std::string nested(int levels, std::string_view open, std::string_view close) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += open;
    }
    for (int i = 0; i < levels; ++i) {
        text += close;
    }
    return text;
}

TEST(ParseJsonValue, NestsAtMost127Levels) {
    EXPECT_TRUE(parse_json_value(nested(127, "[", "]")).has_value());
    EXPECT_EQ(error_text(nested(128, "[", "]")), "recursion limit exceeded at line 1 column 128");

    std::string mixed;
    for (int i = 0; i < 63; ++i) {
        mixed += "[{\"k\":";
    }
    mixed += "[1]";
    for (int i = 0; i < 63; ++i) {
        mixed += "}]";
    }
    EXPECT_TRUE(parse_json_value(mixed).has_value());  // 127 levels
    const std::string too_deep = "{\"x\":" + mixed + "}";
    EXPECT_EQ(error_text(too_deep), "recursion limit exceeded at line 1 column " +
                                        std::to_string(too_deep.find("[1]") + 1));
    // Siblings do not add up: the allowance comes back at each closing bracket.
    EXPECT_TRUE(parse_json_value("[" + nested(126, "[", "]") + "," + nested(126, "[", "]") + "]")
                    .has_value());
}

TEST(ParseJsonBytes, AppliesTheTextRulesToAByteBuffer) {
    auto bytes = [](std::string_view text) {
        return parse_json_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    EXPECT_EQ(
        *bytes("{\"a\": [1, 2.5, \"\xc3\xa9\"]}"),
        Value(Object{{"a", Value(Array{Value(uint64_t{1}), Value(2.5), Value("\xc3\xa9")})}}));
    EXPECT_EQ(bytes("[\"\x80\"]").error().text(), "invalid unicode code point at line 1 column 4");
    EXPECT_EQ(bytes("").error().text(), "EOF while parsing a value at line 1 column 0");
    EXPECT_EQ(parse_json_bytes(nullptr, 0).error().text(),
              "EOF while parsing a value at line 1 column 0");
    EXPECT_EQ(bytes(std::string_view("[1]\0", 4)).error().text(),
              "trailing characters at line 1 column 4");
}

TEST(ParseJsonValue, ReadsBackWhatThePrintersWrite) {
    const std::string_view documents[] = {
        "null",
        "[true,false,0,-1,18446744073709551615,-9223372036854775808]",
        "[0.1,-0.0,1e16,1e-7,1.5e-7,123.456,5e-324,1.7976931348623157e308,1e15]",
        R"({"b":{"y":[],"x":{}},"a":"quote\" slash\\ tab\t nul\u0000 e\u00e9 \ud83d\ude00"})",
        R"([[[[{"deep":[1,[2,[3]]]}]]]])",
    };
    for (std::string_view text : documents) {
        const Value v = parsed(text);
        const std::string compact = to_compact_text(v);
        const std::string pretty = to_pretty_text(v);
        EXPECT_EQ(parsed(compact), v) << compact;
        EXPECT_EQ(parsed(pretty), v) << pretty;
        EXPECT_EQ(to_compact_text(parsed(compact)), compact);
    }
}

}  // namespace
}  // namespace tandra::json
