#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/read_error.h"
#include "json/record.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::json {
namespace {

template <typename T>
std::string error_of(const std::expected<T, ReadError>& result) {
    return result ? std::string("no error") : result.error().text();
}

TEST(TextReader, TellsWhatTheNextTokenBegins) {
    const struct {
        std::string_view text;
        Next next;
    } cases[] = {
        {"", Next::end},         {" \t\r\n", Next::end},    {"null", Next::null},
        {"true", Next::boolean}, {" false", Next::boolean}, {"-1", Next::number},
        {"7", Next::number},     {"\"s\"", Next::string},   {"[", Next::array},
        {"{", Next::object},     {"]", Next::invalid},      {"x", Next::invalid},
    };
    for (const auto& c : cases) {
        TextReader reader(c.text);
        EXPECT_EQ(reader.peek(), c.next) << c.text;
    }
    TextReader reader("  [1]");
    EXPECT_EQ(reader.peek_byte(), '[');
    EXPECT_EQ(reader.offset(), 2u);
}

TEST(TextReader, HandsOverEveryKeyInTextOrderAndEachValueInTurn) {
    TextReader reader(R"({"b": 1, "a": "x\ty", "b": [true, null]})");
    ASSERT_TRUE(reader.begin_object());
    std::vector<std::string> keys;
    while (true) {
        auto key = reader.next_key();
        ASSERT_TRUE(key) << key.error().text();
        if (!*key) {
            break;
        }
        keys.emplace_back(**key);
        if (keys.back() == "a") {
            EXPECT_EQ(*reader.read_string(), "x\ty");
        } else if (keys.size() == 1) {
            const Number n = *reader.read_number();
            EXPECT_EQ(n.kind, Number::Kind::unsigned_int);
            EXPECT_EQ(n.unsigned_int, 1u);
        } else {
            ASSERT_TRUE(reader.begin_array());
            EXPECT_TRUE(*reader.array_has_next());
            EXPECT_TRUE(*reader.read_bool());
            EXPECT_TRUE(*reader.array_has_next());
            EXPECT_TRUE(reader.read_null());
            EXPECT_FALSE(*reader.array_has_next());
        }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_TRUE(reader.finish());
}

TEST(TextReader, ReadsNumbersWithTheirType) {
    TextReader reader("[-5, 18446744073709551615, 2.5e0, -0]");
    ASSERT_TRUE(reader.begin_array());
    std::vector<Number> numbers;
    while (*reader.array_has_next()) {
        numbers.push_back(*reader.read_number());
    }
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers[0].kind, Number::Kind::signed_int);
    EXPECT_EQ(numbers[0].signed_int, -5);
    EXPECT_EQ(numbers[1].kind, Number::Kind::unsigned_int);
    EXPECT_EQ(numbers[1].unsigned_int, 18446744073709551615u);
    EXPECT_EQ(numbers[2].kind, Number::Kind::floating);
    EXPECT_EQ(numbers[2].floating, 2.5);
    EXPECT_EQ(numbers[3].kind, Number::Kind::floating);
    EXPECT_TRUE(std::signbit(numbers[3].floating));
}

TEST(TextReader, PlacesRecordErrorsWhereReadingStopped) {
    // After the closing brace: the 16th byte.
    TextReader missing(R"({"published":[]})");
    ASSERT_TRUE(missing.begin_object());
    ASSERT_EQ(**missing.next_key(), "published");
    ASSERT_TRUE(missing.skip_value());
    ASSERT_FALSE(*missing.next_key());
    EXPECT_EQ(missing.error("missing field `channel`").text(),
              "missing field `channel` at line 1 column 16");
    EXPECT_EQ(missing.locate(missing_member_error("channel")).text(),
              "missing field `channel` at line 1 column 16");

    // A repeated key: just after its closing quote, the 28th byte.
    TextReader repeated(R"({"version":"1.0.0","version" : "2"})");
    ASSERT_TRUE(repeated.begin_object());
    ASSERT_EQ(**repeated.next_key(), "version");
    ASSERT_TRUE(repeated.skip_value());
    ASSERT_EQ(**repeated.next_key(), "version");
    EXPECT_EQ(repeated.key_error("duplicate field `version`").text(),
              "duplicate field `version` at line 1 column 28");

    // After an empty array's closing bracket.
    TextReader empty("[]");
    ASSERT_TRUE(empty.begin_array());
    ASSERT_FALSE(*empty.array_has_next());
    EXPECT_EQ(empty.locate(short_array_error(0, "struct History with 2 elements")).text(),
              "invalid length 0, expected struct History with 2 elements at line 1 column 2");

    // An error that has a position keeps it.
    const ReadError placed{"x", 3, 4};
    EXPECT_EQ(empty.locate(placed), placed);
}

TEST(TextReader, RefusesMoreThanTheWantedElements) {
    const struct {
        std::string_view text;
        std::string_view error;
    } cases[] = {
        {"[1 ]", "no error"},
        {"[1, 2]", "trailing characters at line 1 column 5"},
        {"[1 2]", "trailing characters at line 1 column 4"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
    };
    for (const auto& c : cases) {
        TextReader reader(c.text);
        ASSERT_TRUE(reader.begin_array());
        ASSERT_TRUE(*reader.array_has_next());
        ASSERT_TRUE(reader.read_number());
        EXPECT_EQ(error_of(reader.end_array()), c.error) << c.text;
    }
}

TEST(TextReader, DescribesTheValueFoundForTypeMessages) {
    const struct {
        std::string_view text;
        std::string_view message;
    } cases[] = {
        {"null", "invalid type: null, expected a string at line 1 column 4"},
        {" true", "invalid type: boolean `true`, expected a string at line 1 column 5"},
        {"false", "invalid type: boolean `false`, expected a string at line 1 column 5"},
        {"42", "invalid type: integer `42`, expected a string at line 1 column 2"},
        {"-7", "invalid type: integer `-7`, expected a string at line 1 column 2"},
        {"5.0", "invalid type: floating point `5.0`, expected a string at line 1 column 3"},
        {"1e20", "invalid type: floating point `1e20`, expected a string at line 1 column 4"},
        {R"("a\"b")", R"(invalid type: string "a\"b", expected a string at line 1 column 6)"},
        // Brackets are not taken: the position is the byte before them.
        {"  [1]", "invalid type: sequence, expected a string at line 1 column 2"},
        {"{}", "invalid type: map, expected a string at line 1 column 0"},
        // An ill-formed token gives its own syntax error.
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"\"ab", "EOF while parsing a string at line 1 column 3"},
        {"]", "expected value at line 1 column 1"},
        {"", "EOF while parsing a value at line 1 column 0"},
    };
    for (const auto& c : cases) {
        TextReader reader(c.text);
        auto found = reader.describe_next();
        const std::string message =
            found ? reader.locate(wrong_kind_error(*found, "a string")).text() : error_of(found);
        EXPECT_EQ(message, c.message) << c.text;
    }
}

TEST(TextReader, RefusesATokenOfAnotherKindWithATypeMessage) {
    EXPECT_EQ(error_of(TextReader("12").read_string()),
              "invalid type: integer `12`, expected a string at line 1 column 2");
    EXPECT_EQ(error_of(TextReader("null").read_bool()),
              "invalid type: null, expected a boolean at line 1 column 4");
    EXPECT_EQ(error_of(TextReader("\"1\"").read_number()),
              "invalid type: string \"1\", expected a number at line 1 column 3");
    EXPECT_EQ(error_of(TextReader("false").read_null()),
              "invalid type: boolean `false`, expected unit at line 1 column 5");
    EXPECT_EQ(error_of(TextReader("[1]").begin_object()),
              "invalid type: sequence, expected a map at line 1 column 0");
    EXPECT_EQ(error_of(TextReader("{}").begin_array()),
              "invalid type: map, expected a sequence at line 1 column 0");
    EXPECT_EQ(error_of(TextReader(" ").read_string()),
              "EOF while parsing a value at line 1 column 1");
    EXPECT_EQ(error_of(TextReader("nil").read_null()), "expected ident at line 1 column 2");
}

TEST(TextReader, CountsBracketsAgainstTheNestingAllowance) {
    std::string text(200, '[');
    TextReader reader(text);
    for (int level = 1; level <= 127; ++level) {
        ASSERT_TRUE(reader.begin_array()) << level;
    }
    EXPECT_EQ(error_of(reader.begin_array()), "recursion limit exceeded at line 1 column 128");

    // A closing bracket gives its level back; enter() and leave() use the same allowance.
    TextReader closing("[[]]");
    for (int level = 1; level <= 126; ++level) {
        ASSERT_TRUE(closing.enter());
    }
    ASSERT_TRUE(closing.begin_array());
    EXPECT_EQ(error_of(closing.begin_array()), "recursion limit exceeded at line 1 column 2");
    closing.leave();
    ASSERT_TRUE(closing.begin_array());
    EXPECT_FALSE(*closing.array_has_next());
    EXPECT_FALSE(*closing.array_has_next());
    EXPECT_TRUE(closing.finish());
}

TEST(TextReader, ReadsATreeWithinTheAllowanceLeft) {
    TextReader reader("[[[1]]]");
    for (int level = 1; level <= 125; ++level) {
        ASSERT_TRUE(reader.enter());
    }
    EXPECT_EQ(error_of(reader.read_value()), "recursion limit exceeded at line 1 column 3");

    TextReader shallow(R"([{"a": [1, 2]}, "s"] )");
    auto value = shallow.read_value();
    ASSERT_TRUE(value);
    EXPECT_EQ(to_compact_text(*value), R"([{"a":[1,2]},"s"])");
    EXPECT_TRUE(shallow.finish());
}

std::string nested(size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(TextReader, SkipsValuesOfAnyDepthWithoutTakingFromTheAllowance) {
    const std::string text =
        R"({"x": [1, {"deep": )" + nested(100'000) + R"(}, "s\"\u00e9"], "y": 2})";
    TextReader reader(text);
    ASSERT_TRUE(reader.begin_object());
    ASSERT_EQ(**reader.next_key(), "x");
    ASSERT_TRUE(reader.skip_value());
    ASSERT_EQ(**reader.next_key(), "y");
    EXPECT_EQ(reader.read_number()->unsigned_int, 2u);
    EXPECT_FALSE(*reader.next_key());
    EXPECT_TRUE(reader.finish());

    for (std::string_view ok : {"null", "-1.5e-3", R"("\ud800")", "[]", "{}", R"([{"a":[{}]}])"}) {
        TextReader skipper(ok);
        EXPECT_TRUE(skipper.skip_value()) << ok;
        EXPECT_TRUE(skipper.finish()) << ok;
    }
}

TEST(TextReader, RefusesIllFormedSkippedValues) {
    const struct {
        std::string_view text;
        std::string_view error;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
        {"[1,]", "expected value at line 1 column 4"},
        {R"({"a":1,})", "key must be a string at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {R"({"a" 1})", "expected `:` at line 1 column 6"},
        {"[}", "expected value at line 1 column 2"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
        {"[tru]", "expected ident at line 1 column 5"},
        {"[01]", "invalid number at line 1 column 3"},
        {"[1.]", "invalid number at line 1 column 4"},
        {"1.", "invalid number at line 1 column 2"},
        {"-", "invalid number at line 1 column 1"},
        {R"(["\q"])", "invalid escape at line 1 column 4"},
        {"[\"a\tb\"]",
         "control character (\\u0000-\\u001F) found while parsing a string at line "
         "1 column 3"},
        {"[\"\xff\"]", "invalid unicode code point at line 1 column 4"},
        {"[\"abc", "EOF while parsing a string at line 1 column 5"},
    };
    for (const auto& c : cases) {
        TextReader reader(c.text);
        EXPECT_EQ(error_of(reader.skip_value()), c.error) << c.text;
    }
    EXPECT_EQ(error_of(TextReader(std::string(100'000, '[')).skip_value()),
              "EOF while parsing a list at line 1 column 100000");
}

TEST(TextReader, KeepsKeysAndStringsValidUntilTheNextCall) {
    const std::string text = R"({"k\u00e9y": "v\u00e4l", "plain": "text"})";
    TextReader reader(text);
    ASSERT_TRUE(reader.begin_object());
    const std::string_view key = **reader.next_key();
    EXPECT_EQ(key, "k\xc3\xa9y");
    EXPECT_EQ(*reader.read_string(), "v\xc3\xa4l");
    const std::string_view plain = **reader.next_key();
    EXPECT_EQ(plain, "plain");
    // A string without escapes is a view of the text itself.
    const std::string_view value = *reader.read_string();
    EXPECT_EQ(value, "text");
    EXPECT_GE(value.data(), text.data());
    EXPECT_LT(value.data(), text.data() + text.size());
}

}  // namespace
}  // namespace tandra::json
