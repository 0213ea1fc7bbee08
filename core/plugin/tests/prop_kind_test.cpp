// The kind of a prop: its "type" and members read from beside the prop's own members, every
// kind's members in table order when written, and the value rules of the kinds' members.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "plugin/prop.h"
#include "plugin/schema.h"
#include "tests/schema_outcome.h"

namespace tandra::plugin {
namespace {

using json::testing::Case;
using json::testing::expect_cases;
using testing::prop_text;
using testing::prop_written;

TEST(PropKind, EveryKindReadsAndIsWrittenInTableOrder) {
    // Members given out of order are written in the kind's order, after the tag.
    const Case cases[] = {
        {prop_text(R"("default":true,"type":"bool")"),
         prop_written(R"("type":"bool","default":true)")},
        {prop_text(R"("unit":"db","step":2,"max":10,"min":-10,"default":0,"type":"int")"),
         prop_written(R"("type":"int","default":0,"min":-10,"max":10,"step":2,"unit":"db")")},
        {prop_text(R"("type":"float","default":0.5,"min":0,"max":1,"step":0.01,"unit":"fraction")"),
         prop_written(
             R"("type":"float","default":0.5,"min":0.0,"max":1.0,"step":0.01,"unit":"fraction")")},
        {prop_text(R"("type":"string","default":"hi")"),
         prop_written(R"("type":"string","default":"hi")")},
        {prop_text(R"("type":"text_multiline","default":"a\nb")"),
         prop_written(R"("type":"text_multiline","default":"a\nb")")},
        {prop_text(R"("type":"url","default":"https://x.test/")"),
         prop_written(R"("type":"url","default":"https://x.test/")")},
        {prop_text(R"("type":"font","default":"Sans 12")"),
         prop_written(R"("type":"font","default":"Sans 12")")},
        {prop_text(
             R"("options":[{"label":"Left","value":"l"},["r","Right"]],"default":"l","type":"enum")"),
         prop_written(
             R"("type":"enum","default":"l","options":[{"value":"l","label":"Left"},{"value":"r","label":"Right"}])")},
        {prop_text(R"("type":"color","default":[1,0.5,0,1])"),
         prop_written(R"("type":"color","default":[1.0,0.5,0.0,1.0])")},
        {prop_text(R"("filter":"*.png","path_kind":"save_file","default":"","type":"path")"),
         prop_written(R"("type":"path","default":"","path_kind":"save_file","filter":"*.png")")},
        {prop_text(R"("type":"button","icon":"play")"),
         prop_written(R"("type":"button","icon":"play")")},
        {prop_text(R"("type":"preview")"), prop_written(R"("type":"preview")")},
        {prop_text(R"("type":"group","props":[])"), prop_written(R"("type":"group","props":[])")},
        {prop_text(R"("type":"noderef","kinds":[])"),
         prop_written(R"("type":"noderef","kinds":[])")},
        {prop_text(R"("type":"deviceref","device":"audio_input")"),
         prop_written(R"("type":"deviceref","device":"audio_input")")},
        {prop_text(R"("max_items":8,"item":"path","type":"list")"),
         prop_written(R"("type":"list","item":"path","max_items":8)")},
        {prop_text(R"("type":"secret")"), prop_written(R"("type":"secret")")},
        {prop_text(R"("type":"readout")"), prop_written(R"("type":"readout")")},
    };
    expect_cases<Prop>(cases);
}

TEST(PropKind, TheTagIsAWordOrAnIndexInTheKindsOrder) {
    const std::string int_members = R"("default":1,"min":0,"max":3,"step":1,"unit":"db")";
    const std::string all_tags =
        "one of `bool`, `int`, `float`, `string`, `text_multiline`, `url`, `font`, `enum`, "
        "`color`, `path`, `button`, `preview`, `group`, `noderef`, `deviceref`, `list`, `secret`, "
        "`readout`";
    const Case cases[] = {
        {prop_text(R"("type":1,)" + int_members),
         prop_written(R"("type":"int","default":1,"min":0,"max":3,"step":1,"unit":"db")")},
        {prop_text(R"("type":17)"), prop_written(R"("type":"readout")")},
        {prop_text(R"("type":18)"),
         "invalid value: integer `18`, expected variant index 0 <= i < 18 at line 1 column 33"},
        // Tags are lower case and matched exactly.
        {prop_text(R"("type":"Bool","default":true)"),
         "unknown variant `Bool`, expected " + all_tags + " at line 1 column 52"},
        {prop_text(R"("type":" bool","default":true)"),
         "unknown variant ` bool`, expected " + all_tags + " at line 1 column 53"},
        {prop_text(R"("type":true)"),
         "invalid type: boolean `true`, expected variant identifier at line 1 column 35"},
        {prop_text(R"("type":-1)"),
         "invalid type: integer `-1`, expected variant identifier at line 1 column 33"},
        {prop_text(R"("type":1.0)"),
         "invalid type: floating point `1.0`, expected variant identifier at line 1 column 34"},
        {prop_text(R"("type":null)"),
         "invalid type: unit value, expected variant identifier at line 1 column 35"},
        {prop_text(R"("default":true)"), "missing field `type` at line 1 column 38"},
        // A value tree keeps only the last of two members of one name.
        {prop_text(R"("type":"bool","type":"bool","default":true)"),
         "duplicate field `type` at line 1 column 66",
         prop_written(R"("type":"bool","default":true)")},
    };
    expect_cases<Prop>(cases);
}

TEST(PropKind, TheKindsMembersFollowTheirRules) {
    const std::string int_head = R"("type":"int","min":0,"max":3,"step":1,)";
    const Case cases[] = {
        // A kind without members ignores whatever else the object holds.
        {prop_text(R"("type":"preview","default":3)"), prop_written(R"("type":"preview")")},
        {prop_text(R"("type":"secret","props":7)"), prop_written(R"("type":"secret")")},
        // Other kinds ignore members of other names, case included.
        {prop_text(R"("type":"bool","default":false,"Default":1,"extra":[])"),
         prop_written(R"("type":"bool","default":false)")},
        // The first missing member in table order is named.
        {prop_text(R"("type":"int","default":1,"min":0,"max":3,"step":1)"),
         "missing field `unit` at line 1 column 73"},
        {prop_text(R"("type":"int","unit":"db","step":1)"),
         "missing field `default` at line 1 column 57"},
        {prop_text(R"("type":"float","default":1,"unit":"db","step":1,"min":0)"),
         "missing field `max` at line 1 column 79"},
        {prop_text(R"("type":"enum","default":"x")"),
         "missing field `options` at line 1 column 51"},
        {prop_text(R"("type":"path","default":"","path_kind":"open_file")"),
         "missing field `filter` at line 1 column 74"},
        {prop_text(R"("type":"list","max_items":3)"), "missing field `item` at line 1 column 51"},
        {prop_text(R"("type":"group")"), "missing field `props` at line 1 column 38"},
        {prop_text(R"("type":"noderef")"), "missing field `kinds` at line 1 column 40"},
        {prop_text(R"("type":"deviceref")"), "missing field `device` at line 1 column 42"},
        // A button's icon is the one member that may be missing; empty, it is not written.
        {prop_text(R"("type":"button")"), prop_written(R"("type":"button")")},
        {prop_text(R"("type":"button","icon":"")"), prop_written(R"("type":"button")")},
        // Two members of one name refuse the document, even with equal values.
        {prop_text(R"("type":"bool","default":true,"default":true)"),
         "duplicate field `default` at line 1 column 67",
         prop_written(R"("type":"bool","default":true)")},
        // Integers: no fraction or exponent, within 64 bits signed.
        {prop_text(int_head + R"("default":1.0,"unit":"db")"),
         "invalid type: floating point `1.0`, expected i64 at line 1 column 87"},
        {prop_text(int_head + R"("default":1e2,"unit":"db")"),
         "invalid type: floating point `100.0`, expected i64 at line 1 column 87"},
        {prop_text(int_head + R"("default":9223372036854775808,"unit":"db")"),
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 103"},
        {prop_text(int_head + R"("default":-9223372036854775808,"unit":"db")"),
         prop_written(
             R"("type":"int","default":-9223372036854775808,"min":0,"max":3,"step":1,"unit":"db")")},
        {prop_text(int_head + R"("default":"1","unit":"db")"),
         "invalid type: string \"1\", expected i64 at line 1 column 87"},
        // Floats take integers.
        {prop_text(R"("type":"float","default":1,"min":-5,"max":1e3,"step":0,"unit":"hz")"),
         prop_written(
             R"("type":"float","default":1.0,"min":-5.0,"max":1000.0,"step":0.0,"unit":"hz")")},
        {prop_text(R"("type":"float","default":true,"min":0,"max":1,"step":1,"unit":"hz")"),
         "invalid type: boolean `true`, expected f64 at line 1 column 90"},
        // A colour is exactly four numbers.
        {prop_text(R"("type":"color","default":[1,0,0])"),
         "invalid length 3, expected an array of length 4 at line 1 column 56"},
        {prop_text(R"("type":"color","default":[1,0,0,1,1])"),
         "invalid length 5, expected 4 elements in sequence at line 1 column 60"},
        {prop_text(R"("type":"color","default":[1,0,"x",1])"),
         "invalid type: string \"x\", expected f32 at line 1 column 60"},
        {prop_text(R"("type":"color","default":{"r":1})"),
         "invalid type: map, expected an array of length 4 at line 1 column 56"},
        // A list's size is an unsigned 32-bit integer.
        {prop_text(R"("type":"list","item":"url","max_items":4294967295)"),
         prop_written(R"("type":"list","item":"url","max_items":4294967295)")},
        {prop_text(R"("type":"list","item":"url","max_items":-1)"),
         "invalid value: integer `-1`, expected u32 at line 1 column 65"},
        {prop_text(R"("type":"list","item":"url","max_items":4294967296)"),
         "invalid value: integer `4294967296`, expected u32 at line 1 column 73"},
        // Lists and texts.
        {prop_text(R"("type":"noderef","kinds":"scene")"),
         "invalid type: string \"scene\", expected a sequence at line 1 column 56"},
        {prop_text(R"("type":"string","default":null)"),
         "invalid type: unit value, expected a string at line 1 column 54"},
        {prop_text(R"("type":"enum","default":"x","options":[{"value":"x"}])"),
         "missing field `label` at line 1 column 77"},
        {prop_text(R"("type":"enum","default":"x","options":[["x"]])"),
         "invalid length 1, expected struct EnumOption with 2 elements at line 1 column 69"},
        {prop_text(R"("type":"enum","default":"x","options":[["x","X","more"]])"),
         "invalid length 3, expected 2 elements in sequence at line 1 column 80"},
    };
    expect_cases<Prop>(cases);
}

TEST(PropKind, AGroupsPropsAreReadAndWrittenAsTheSchemasOwn) {
    const Case cases[] = {
        {prop_text(
             R"("type":"group","props":[{"look":true,"key":"b","label":"B","type":"group","props":[{"key":"c","label":"C","type":"bool","default":true}]}])"),
         prop_written(
             R"("type":"group","props":[{"key":"b","label":"B","animatable":false,"automatable":false,"look":true,"type":"group","props":[{"key":"c","label":"C","animatable":false,"automatable":false,"type":"bool","default":true}]}])")},
        // A fault deep inside fails the whole prop.
        {prop_text(R"("type":"group","props":[{"key":"b","label":"B","type":"int"}])"),
         "missing field `default` at line 1 column 85"},
        {prop_text(R"("type":"group","props":[{"label":"B"}])"),
         "missing field `key` at line 1 column 62"},
        {prop_text(R"("type":"group","props":[["b","B"]])"),
         "invalid type: sequence, expected struct Prop at line 1 column 58"},
    };
    expect_cases<Prop>(cases);
}

TEST(PropKind, TheKindReadsFromThePropObjectsOtherMembers) {
    // The prop's own members stand beside the kind's and are ignored by it.
    json::Object prop;
    prop["key"] = "size";
    prop["label"] = "Size";
    prop["type"] = uint64_t{2};
    prop["default"] = uint64_t{4};
    prop["min"] = -1.5;
    prop["max"] = uint64_t{10};
    prop["step"] = 0.5;
    prop["unit"] = json::Object{{"percent", json::Object{}}};
    auto kind = read_prop_kind(json::Value(prop));
    ASSERT_TRUE(kind) << kind.error().text();
    EXPECT_EQ(*kind, PropKind(Float{4.0, -1.5, 10.0, 0.5, Unit::percent}));

    prop.erase("type");
    auto untagged = read_prop_kind(json::Value(prop));
    ASSERT_FALSE(untagged);
    EXPECT_EQ(untagged.error().text(), "missing field `type`");
}

}  // namespace
}  // namespace tandra::plugin
