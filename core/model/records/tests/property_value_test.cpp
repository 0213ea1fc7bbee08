// The typed property value: its JSON form read from text, from documents and from buffered
// command bodies; its two writers; and the look-ups by kind that settings readers use.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "json/testing/record_test_support.h"
#include "model/records/values/property_value.h"

namespace tandra {
namespace {

using json::testing::carried_outcome;
using json::testing::Case;
using json::testing::document_text;
using json::testing::expect_cases;
using json::testing::expect_round_trips;

constexpr std::string_view kinds =
    "`bool`, `int`, `float`, `vec2`, `rect`, `color`, `enum`, `text`, `path`, `url`, `node_ref`, "
    "`opaque`";

TEST(PropertyValue, ObjectFormTakesKindAndPayloadInEitherOrder) {
    static const Case cases[] = {
        {R"({"t":"int","v":3})", R"(ok {"t":"int","v":3})"},
        {R"({"v":3,"t":"int"})", R"(ok {"t":"int","v":3})"},
        {R"({"t":"int","v":-9223372036854775808})", R"(ok {"t":"int","v":-9223372036854775808})"},
        {R"({"t":"float","v":2})", R"(ok {"t":"float","v":2.0})"},
        {R"({"t":"bool","v":true,"x":[1]})", R"(ok {"t":"bool","v":true})"},
        {R"({"t":"text","v":"x","extra":1})", R"(ok {"t":"text","v":"x"})"},
        {R"({"t":"enum","v":"sign5x7"})", R"(ok {"t":"enum","v":"sign5x7"})"},
        {R"({"t":"path","v":"/a/b"})", R"(ok {"t":"path","v":"/a/b"})"},
        {R"({"t":"url","v":"https://x/"})", R"(ok {"t":"url","v":"https://x/"})"},
        {R"({"t":"rect","v":[0,0,1920,1080]})", R"(ok {"t":"rect","v":[0.0,0.0,1920.0,1080.0]})"},
        {R"({"t":"vec2","v":[1,2.5]})", R"(ok {"t":"vec2","v":[1.0,2.5]})"},
        {R"({"t":"color","v":{"r":1,"g":0.5,"b":0,"a":1}})",
         R"(ok {"t":"color","v":{"r":1.0,"g":0.5,"b":0.0,"a":1.0}})"},
        {R"({"t":"color","v":[1,0,0,1]})",
         R"(ok {"t":"color","v":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}})"},
        {R"({"t":"opaque","v":{"files":["a","b"],"at":1}})",
         R"(ok {"t":"opaque","v":{"at":1,"files":["a","b"]}})"},
        {R"({"t":"opaque","v":null})", R"(ok {"t":"opaque","v":null})"},
        {R"({"t":{"float":null},"v":0.5})", R"(ok {"t":"float","v":0.5})"},
    };
    expect_cases<Value>(cases, carried_outcome<Value>);
}

TEST(PropertyValue, NodeRefAloneMayGoWithoutPayload) {
    static const Case cases[] = {
        {R"({"t":"node_ref"})", R"(ok {"t":"node_ref","v":null})"},
        {R"({"t":"node_ref","v":null})", R"(ok {"t":"node_ref","v":null})"},
        {R"({"t":"node_ref","v":"{67E55044-10B1-426F-9247-BB680E5FE0C8}"})",
         R"(ok {"t":"node_ref","v":"67e55044-10b1-426f-9247-bb680e5fe0c8"})"},
        {R"(["node_ref",null])", R"(ok {"t":"node_ref","v":null})"},
        {R"(["node_ref"])",
         "invalid length 1, expected adjacently tagged enum Value at line 1 column 12"},
        {R"({"t":"int"})", "missing field `v` at line 1 column 11"},
        {R"({"t":"text"})", "missing field `v` at line 1 column 12"},
        {R"({"t":"bool"})", "missing field `v` at line 1 column 12"},
        {R"({"t":"opaque"})", "missing field `v` at line 1 column 14"},
        {R"({"v":3})", "missing field `t` at line 1 column 7"},
    };
    expect_cases<Value>(cases, carried_outcome<Value>);
}

TEST(PropertyValue, PayloadOfTheWrongShapeFailsWithItsReadersMessage) {
    static const Case cases[] = {
        {R"({"t":"int","v":1.5})",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 18"},
        {R"({"t":"int","v":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 34"},
        {R"({"t":"float","v":null})", "invalid type: null, expected f64 at line 1 column 21"},
        // Past its end an array is refused by the reader of its source.
        {R"({"t":"vec2","v":[1,2,3]})", "trailing characters at line 1 column 22",
         "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"t":"vec2","v":[1,true]})",
         "invalid type: boolean `true`, expected f64 at line 1 column 23"},
        {R"({"t":"rect","v":[0,0,1]})",
         "invalid length 3, expected an array of length 4 at line 1 column 23"},
        {R"({"t":"color","v":{"r":1,"g":0,"b":0}})", "missing field `a` at line 1 column 36"},
        {R"({"t":"color","v":[1,0,0]})",
         "invalid length 3, expected struct Rgba with 4 elements at line 1 column 24"},
        {R"({"t":"enum","v":5})",
         "invalid type: integer `5`, expected a string at line 1 column 17"},
        {R"({"t":"node_ref","v":"67e55044"})",
         "UUID parsing failed: invalid length: found 8 at line 1 column 30"},
    };
    expect_cases<Value>(cases, carried_outcome<Value>);
}

TEST(PropertyValue, KindIsOneOfTheTwelveWordsAndAnIndexOnlyInBufferedBodies) {
    const std::string colour = "unknown variant `colour`, expected one of " + std::string(kinds);
    const std::string colour_at = colour + " at line 1 column 13";
    const Case cases[] = {
        {R"({"t":"colour","v":1})", colour_at},
        {R"({"t":{"float":{}},"v":0.5})", "invalid type: map, expected unit at line 1 column 14",
         "invalid type: map, expected unit", R"(ok {"t":"float","v":0.5})"},
        {R"({"t":2,"v":0.5})",
         "invalid type: integer `2`, expected variant identifier at line 1 "
         "column 6",
         "invalid type: integer `2`, expected variant identifier", R"(ok {"t":"float","v":0.5})"},
        {R"([2,0.5])", "invalid type: integer `2`, expected variant identifier at line 1 column 2",
         "invalid type: integer `2`, expected variant identifier", R"(ok {"t":"float","v":0.5})"},
        {R"([12,0])", "invalid type: integer `12`, expected variant identifier at line 1 column 3",
         "invalid type: integer `12`, expected variant identifier",
         "invalid value: integer `12`, expected variant index 0 <= i < 12"},
        {R"({"t":"int","v":3,"t":"int"})", "duplicate field `t` at line 1 column 21",
         R"(ok {"t":"int","v":3})"},
    };
    expect_cases<Value>(cases, carried_outcome<Value>);
}

TEST(PropertyValue, ArrayFormIsExactlyKindAndPayload) {
    static const Case cases[] = {
        {R"(["float",1])", R"(ok {"t":"float","v":1.0})"},
        {R"(["float"])",
         "invalid length 1, expected adjacently tagged enum Value at line 1 column 9"},
        {"[]", "invalid length 0, expected adjacently tagged enum Value at line 1 column 2"},
        {R"(["int",3,4])", "trailing characters at line 1 column 10",
         "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence"},
        {"3",
         "invalid type: integer `3`, expected adjacently tagged enum Value at line 1 column 1"},
        {R"("int")",
         "invalid type: string \"int\", expected adjacently tagged enum Value at line 1 column 5"},
    };
    expect_cases<Value>(cases, carried_outcome<Value>);
}

TEST(PropertyValue, WritersPutKindFirstAndNonFiniteNumbersAsNull) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Written {
        Value value;
        std::string_view compact;
        std::string_view document;
    };
    const Written cases[] = {
        {Value{nan}, R"({"t":"float","v":null})", R"({"t":"float","v":null})"},
        {Value{inf}, R"({"t":"float","v":null})", R"({"t":"float","v":null})"},
        {Value{std::pair{inf, 1.0}}, R"({"t":"vec2","v":[null,1.0]})",
         R"({"t":"vec2","v":[null,1.0]})"},
        {Value{Rgba{1, 0.5f, 0, 1}}, R"({"t":"color","v":{"r":1.0,"g":0.5,"b":0.0,"a":1.0}})",
         R"({"t":"color","v":{"a":1.0,"b":0.0,"g":0.5,"r":1.0}})"},
        {Value{PropertyNodeRef{}}, R"({"t":"node_ref","v":null})", R"({"t":"node_ref","v":null})"},
        {Value{std::numeric_limits<int64_t>::min()}, R"({"t":"int","v":-9223372036854775808})",
         R"({"t":"int","v":-9223372036854775808})"},
        {Value{PropertyOpaque{json::Value(json::Object{{"b", json::Array{1}}, {"a", nullptr}})}},
         R"({"t":"opaque","v":{"a":null,"b":[1]}})", R"({"t":"opaque","v":{"a":null,"b":[1]}})"},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.compact);
        EXPECT_EQ(json::to_compact(c.value).value_or("error"), c.compact);
        EXPECT_EQ(document_text(c.value), c.document);
    }
    // What was written as null does not read back.
    EXPECT_FALSE(json::read_text<Value>(R"({"t":"float","v":null})").has_value());
}

TEST(PropertyValue, EveryKindReadsBackEqual) {
    const Value values[] = {
        Value{true},
        Value{int64_t{-3}},
        Value{0.1},
        Value{std::pair{1.5, -2.0}},
        Value{std::array{0.0, 0.0, 1920.0, 1080.0}},
        Value{Rgba{0.1f, 0.2f, 0.3f, 1}},
        Value{PropertyEnum{"smooth"}},
        Value{PropertyText{"a \"quoted\" line\n"}},
        Value{PropertyPath{"/home/a/b.png"}},
        Value{PropertyUrl{"https://example.com/"}},
        Value{PropertyNodeRef{*parse_uuid("67e55044-10b1-426f-9247-bb680e5fe0c8")}},
        Value{PropertyNodeRef{}},
        Value{PropertyOpaque{json::Value(json::Array{1, "x", nullptr, json::Object{}})}},
    };
    for (const Value& v : values) {
        expect_round_trips(v);
    }
}

TEST(PropertyValue, KindIndexFollowsTheWordList) {
    EXPECT_EQ(kind_of(Value{true}), ValueKind::bool_);
    EXPECT_EQ(kind_of(Value{PropertyUrl{"u"}}), ValueKind::url);
    EXPECT_EQ(kind_of(Value{PropertyOpaque{}}), ValueKind::opaque);
    EXPECT_EQ(kind_word(ValueKind::bool_), "bool");
    EXPECT_EQ(kind_word(ValueKind::node_ref), "node_ref");
    EXPECT_EQ(kind_word(ValueKind::opaque), "opaque");
    const Value text{PropertyText{"x"}};
    ASSERT_NE(value_if<ValueKind::text>(text), nullptr);
    EXPECT_EQ(value_if<ValueKind::text>(text)->text, "x");
    EXPECT_EQ(value_if<ValueKind::enum_>(text), nullptr);
}

TEST(PropertyValue, SettingsReadersCountOnlyTheirKinds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(as_number(Value{int64_t{20}}), 20.0);
    EXPECT_EQ(as_number(Value{0.5}), 0.5);
    EXPECT_EQ(as_number(Value{nan}), std::nullopt);
    EXPECT_EQ(as_number(Value{std::numeric_limits<double>::infinity()}), std::nullopt);
    EXPECT_EQ(as_number(Value{true}), std::nullopt);
    EXPECT_EQ(as_number(Value{PropertyText{"3"}}), std::nullopt);

    EXPECT_EQ(as_text(Value{PropertyEnum{"video"}}), "video");
    EXPECT_EQ(as_text(Value{PropertyText{"Studio"}}), "Studio");
    EXPECT_EQ(as_text(Value{PropertyPath{"/a"}}), std::nullopt);
    EXPECT_EQ(as_text(Value{PropertyUrl{"https://x/"}}), std::nullopt);

    EXPECT_EQ(as_switch(Value{false}), false);
    EXPECT_EQ(as_switch(Value{int64_t{1}}), std::nullopt);

    EXPECT_EQ(as_color(Value{Rgba{1, 0, 0, 1}}), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(as_color(Value{std::array{1.0, 0.0, 0.0, 1.0}}), std::nullopt);
}

}  // namespace
}  // namespace tandra
