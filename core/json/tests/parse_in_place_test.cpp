// Values read whole (parse_json_value, TextReader::read_value) against the same values read token
// by token through the reader's pull interface: the same trees, and the reader left where the
// token reader leaves it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::json {
namespace {

// The tree the pull interface gives, member by member and element by element.
Value pulled(TextReader& in) {
    switch (in.peek()) {
        case Next::null:
            EXPECT_TRUE(in.read_null());
            return Value(nullptr);
        case Next::boolean:
            return Value(*in.read_bool());
        case Next::number: {
            const Number n = *in.read_number();
            switch (n.kind) {
                case Number::Kind::unsigned_int:
                    return Value(n.unsigned_int);
                case Number::Kind::signed_int:
                    return Value(n.signed_int);
                case Number::Kind::floating:
                    break;
            }
            return Value(n.floating);
        }
        case Next::string:
            return Value(*in.read_string());
        case Next::array: {
            EXPECT_TRUE(in.begin_array());
            Array items;
            while (*in.array_has_next()) {
                items.push_back(pulled(in));
            }
            return Value(std::move(items));
        }
        case Next::object: {
            EXPECT_TRUE(in.begin_object());
            Object members;
            while (auto key = *in.next_key()) {
                std::string name(*key);
                members.insert_or_assign(std::move(name), pulled(in));
            }
            return Value(std::move(members));
        }
        default:
            ADD_FAILURE() << "not a value";
            return Value();
    }
}

TEST(ParseInPlace, AWholeValueIsTheTreeThePullReaderGives) {
    const std::string deep = std::string(126, '[') + "1" + std::string(126, ']');
    for (const std::string_view text : {
             R"(null)",
             R"( [ ] )",
             R"({})",
             R"({"b":1,"a":[true,false,null],"c":{"x":-0,"y":-12,"z":1.5e300}})",
             R"({"z":1,"a":2,"z":3,"m":{"k":"v","k":"w"}})",
             "{\n  \"pretty\": [\n    1,\n    2\n  ],\n  \"t\": \"\\u00e9\\n\\\"q\\\"\"\n}",
             R"(["\ud83d\ude00", "caf\u00e9", "plain", "", 18446744073709551615, 18446744073709551616])",
             R"([[[[{"a":[{"b":[{}]}]}]]]])",
             "\t\r\n[1 ,2\t, 3 ]\n",
         }) {
        TextReader in(text);
        const Value reference = pulled(in);
        EXPECT_EQ(parse_json_value(text).value(), reference) << text;
    }
    TextReader in(deep);
    EXPECT_EQ(parse_json_value(deep).value(), pulled(in));
}

TEST(ParseInPlace, AValueReadInsideAnObjectLeavesTheReaderAtTheNextMember) {
    TextReader in(R"({"a": [1, {"b": 2}], "c": {"d": []}, "e": "f"})");
    ASSERT_TRUE(in.begin_object());
    EXPECT_EQ(**in.next_key(), "a");
    EXPECT_EQ(in.read_value().value(), parse_json_value(R"([1,{"b":2}])").value());
    EXPECT_EQ(**in.next_key(), "c");
    EXPECT_EQ(in.read_value().value(), parse_json_value(R"({"d":[]})").value());
    EXPECT_EQ(**in.next_key(), "e");
    EXPECT_EQ(*in.read_string(), "f");
    EXPECT_FALSE(*in.next_key());
    EXPECT_TRUE(in.finish());
}

TEST(ParseInPlace, AFaultInsideAValueIsReportedWhereTheTokenReaderStops) {
    struct Case {
        std::string_view text;
        std::string_view error;
    };
    for (const Case& c : {
             Case{R"({"a":[1,2,{"b":tru}]})", "expected ident at line 1 column 19"},
             Case{R"([[1,]])", "trailing comma at line 1 column 5"},
             Case{R"({"a":"\q"})", "invalid escape at line 1 column 8"},
             Case{"[1,\n 2 3]", "expected `,` or `]` at line 2 column 4"},
             Case{R"({"a" 1})", "expected `:` at line 1 column 6"},
         }) {
        auto read = parse_json_value(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().text(), c.error) << c.text;
    }
}

}  // namespace
}  // namespace tandra::json
