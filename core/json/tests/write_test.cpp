#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "json/record.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra::json {
namespace {

std::string f64(double v) {
    std::string out;
    append_f64(out, v);
    return out;
}

std::string f32(float v) {
    std::string out;
    append_f32(out, v);
    return out;
}

TEST(AppendF64, WritesTheShortestDigitsInTheRyuLayout) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {5.0, "5.0"},
        {-2.0, "-2.0"},
        {100.0, "100.0"},
        {0.1, "0.1"},
        {0.5, "0.5"},
        {123.456, "123.456"},
        {-1.5, "-1.5"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},  // the last whole value in decimal notation
        {1.5e15, "1500000000000000.0"},
        {9007199254740993.0, "9007199254740992.0"},
        {1e16, "1e16"},
        {1.2345e20, "1.2345e20"},
        {1e20, "1e20"},
        {123456789012345680.0, "1.2345678901234568e17"},
        {1e-5, "0.00001"},  // the smallest power of ten in decimal notation
        {1.25e-5, "0.0000125"},
        {1e-6, "1e-6"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-4.2e-10, "-4.2e-10"},
        {0.10000000149011612, "0.10000000149011612"},
        {static_cast<double>(0.1f), "0.10000000149011612"},  // a 32-bit tenth widened
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::lowest(), "-1.7976931348623157e308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f64(c.value), c.text);
    }
}

TEST(AppendF32, WritesTheShortestDigitsOfThe32BitValue) {
    const struct {
        float value;
        std::string_view text;
    } cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1.0"},
        {-0.0f, "-0.0"},
        {0.5f, "0.5"},
        {16777216.0f, "16777216.0"},
        {3.4028235e38f, "3.4028235e38"},
        {1e-45f, "1e-45"},
        {1e12f, "1000000000000.0"},  // Ryu's 32-bit printer switches earlier than the 64-bit one
        {1e13f, "1e13"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f32(c.value), c.text);
    }
}

TEST(AppendFloat, WritesNonFiniteValuesAsNull) {
    EXPECT_EQ(f64(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(f64(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(f64(-std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(f32(std::numeric_limits<float>::quiet_NaN()), "null");
    EXPECT_EQ(f32(-std::numeric_limits<float>::infinity()), "null");
}

TEST(AppendFloat, ReadsBackToTheSameValue) {
    const double values[] = {0.1,
                             1.0 / 3,
                             2.0 / 3,
                             1e300,
                             1e-300,
                             6.02214076e23,
                             299792458.0,
                             4.940656458412465e-324,
                             2.225073858507201e-308};
    for (double v : values) {
        auto back = parse_json_value(f64(v));
        ASSERT_TRUE(back.has_value()) << f64(v);
        EXPECT_EQ(*back, Value(v)) << f64(v);
    }
}

TEST(AppendIntegers, WritesEveryDigitAndTheSign) {
    std::string out;
    append_u64(out, 0);
    out += ' ';
    append_u64(out, std::numeric_limits<uint64_t>::max());
    out += ' ';
    append_i64(out, std::numeric_limits<int64_t>::min());
    out += ' ';
    append_i64(out, std::numeric_limits<int32_t>::min());
    out += ' ';
    append_i64(out, 42);
    EXPECT_EQ(out, "0 18446744073709551615 -9223372036854775808 -2147483648 42");
}

TEST(AppendString, EscapesQuotesBackslashesAndControlCharactersOnly) {
    const struct {
        std::string_view text;
        std::string_view json;
    } cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir/file", R"("C:\\dir/file")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string_view("\0\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
        {"\x7f caf\xc3\xa9 \xf0\x9f\x98\x80", "\"\x7f caf\xc3\xa9 \xf0\x9f\x98\x80\""},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        append_string(out, c.text);
        EXPECT_EQ(out.substr(1), c.json);
    }
}

// Every escaped character grows the text; long runs of them, written after text already in the
// string, must neither lose a byte nor write past the string's memory.
TEST(AppendString, EscapesLongRunsOfCharactersThatNeedEscapes) {
    const struct {
        char c;
        std::string_view escape;
    } cases[] = {{'\x01', "\\u0001"}, {'"', "\\\""}, {'\n', "\\n"}};
    for (const auto& c : cases) {
        for (size_t length : {1, 7, 8, 9, 31, 64, 100, 1000}) {
            for (size_t before : {0, 1, 15, 100}) {
                std::string out(before, 'x');
                out.shrink_to_fit();
                append_string(out, std::string(length, c.c));
                std::string expected(before, 'x');
                expected += '"';
                for (size_t i = 0; i < length; ++i) {
                    expected += c.escape;
                }
                expected += '"';
                EXPECT_EQ(out, expected) << length << " after " << before;
            }
        }
    }
}

// Text from outside (a server's close details, a file name, a device's name) may be any bytes:
// what is written is always UTF-8, each ill-formed part one U+FFFD, well-formed characters of
// every length kept, also inside long runs that are copied eight bytes at a time.
TEST(AppendString, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
    const std::string r = "\xef\xbf\xbd";  // U+FFFD
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa5 \xf4\x8f\xbf\xbf",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa5 \xf4\x8f\xbf\xbf"},
        {"\xef\xbf\xbd", r},                            // a real U+FFFD stays one
        {"cut \xc3", "cut " + r},                         // a character cut short at the end
        {"cut \xe2\x82", "cut " + r},                    // ... its beginning is one mark
        {"cut \xf0\x9f\x8e", "cut " + r},
        {"\xe2\x82x", r + "x"},                          // cut short before other text
        {"\x80\xbf", r + r},                             // stray continuation bytes
        {"\xc0\xaf", r + r},                             // an overlong "/"
        {"\xe0\x80\xaf", r + r + r},                    // overlong in three bytes
        {"\xed\xa0\x80", r + r + r},                    // a surrogate
        {"\xf4\x90\x80\x80", r + r + r + r},           // above U+10FFFF
        {"\xf5\xff\xfe", r + r + r},
        {"a\"\xff\n", "a\\\"" + r + "\\n"},          // beside escapes
        {std::string(13, 'x') + "\xc3" + std::string(13, 'y'),
         std::string(13, 'x') + r + std::string(13, 'y')},
        {std::string(9, '\xff'), [&] {
             std::string all;
             for (int i = 0; i < 9; ++i) all += r;
             return all;
         }()},
    };
    for (const auto& c : cases) {
        for (size_t before : {0, 1, 15}) {
            std::string out(before, 'x');
            out.shrink_to_fit();
            append_string(out, c.text);
            EXPECT_EQ(out, std::string(before, 'x') + "\"" + c.json + "\"") << c.text;
        }
        // The whole value reads back: a reply always parses.
        const std::string text = to_compact_text(Value(Object{{"error", Value(c.text)}}));
        EXPECT_TRUE(parse_json_value(text)) << text;
    }
}

Value sample() {
    return Value(Object{
        {"name", Value("Scene \"1\"")},
        {"items", Value(Array{Value(1), Value(-2), Value(2.5), Value(true), Value()})},
        {"empty_list", Value(Array{})},
        {"empty_map", Value(Object{})},
        {"Nested", Value(Object{{"z", Value(0.1)}, {"a", Value(Array{Value(Object{})})}})},
    });
}

TEST(CompactText, HasNoWhiteSpaceAndListsMembersInByteOrder) {
    EXPECT_EQ(to_compact_text(sample()),
              R"({"Nested":{"a":[{}],"z":0.1},"empty_list":[],"empty_map":{},)"
              R"("items":[1,-2,2.5,true,null],"name":"Scene \"1\""})");
    EXPECT_EQ(to_compact_text(Value(1.0)), "1.0");
    EXPECT_EQ(to_compact_text(Value(std::numeric_limits<double>::infinity())), "null");
    std::string out = "prefix:";
    append_compact(out, Value(Array{}));
    EXPECT_EQ(out, "prefix:[]");
}

TEST(PrettyText, IndentsTwoSpacesPerLevelWithOneMemberPerLine) {
    EXPECT_EQ(to_pretty_text(sample()),
              "{\n"
              "  \"Nested\": {\n"
              "    \"a\": [\n"
              "      {}\n"
              "    ],\n"
              "    \"z\": 0.1\n"
              "  },\n"
              "  \"empty_list\": [],\n"
              "  \"empty_map\": {},\n"
              "  \"items\": [\n"
              "    1,\n"
              "    -2,\n"
              "    2.5,\n"
              "    true,\n"
              "    null\n"
              "  ],\n"
              "  \"name\": \"Scene \\\"1\\\"\"\n"
              "}");
    EXPECT_EQ(to_pretty_text(Value(Array{})), "[]");
    EXPECT_EQ(to_pretty_text(Value(Object{})), "{}");
    EXPECT_EQ(to_pretty_text(Value("a")), "\"a\"");
    EXPECT_EQ(to_pretty_text(Value(Array{Value(Array{Value(1)})})), "[\n  [\n    1\n  ]\n]");
}

// A chain of single-element arrays and objects, built without copies (copies recurse).
Value chain(int depth) {
    Value v(Array{});
    for (int i = 0; i < depth; ++i) {
        if (i % 2 == 0) {
            Array a;
            a.push_back(std::move(v));
            v = Value(std::move(a));
        } else {
            Object o;
            o.emplace("k", std::move(v));
            v = Value(std::move(o));
        }
    }
    return v;
}

TEST(Printers, WriteDeepValuesWithoutRecursion) {
    constexpr int depth = 100'000;
    const std::string compact = to_compact_text(chain(depth));
    EXPECT_EQ(compact.size(), 2 + depth / 2 * (2 + 6));
    EXPECT_EQ(compact.substr(0, 8), "{\"k\":[{\"");
    EXPECT_EQ(compact.substr(compact.size() - 6), "]}]}]}");

    // Pretty text grows with the square of the depth, so a smaller chain shows its shape.
    constexpr int pretty_depth = 2'000;
    const std::string pretty = to_pretty_text(chain(pretty_depth));
    EXPECT_EQ(pretty.substr(0, 16), "{\n  \"k\": [\n    {");
    EXPECT_NE(pretty.find("\n" + std::string(2 * pretty_depth, ' ') + "[]\n"), std::string::npos);
    EXPECT_EQ(pretty.substr(pretty.size() - 6), "\n  ]\n}");
}

}  // namespace
}  // namespace tandra::json
