// The schema, its outputs and the props' own members: object and positional forms, the writers'
// member order and omissions, round trips, and nesting through groups up to the JSON limit.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "json/write.h"
#include "plugin/prop.h"
#include "plugin/prop_enums.h"
#include "plugin/schema.h"
#include "tests/schema_outcome.h"

namespace tandra::plugin {
namespace {

using json::testing::Case;
using json::testing::expect_cases;
using json::testing::expect_round_trips;
using testing::prop_text;
using testing::prop_written;

TEST(Prop, OwnMembersAreReadInAnyOrderAndWrittenInTheirs) {
    const Case cases[] = {
        {R"({"type":"secret","look":true,"presets":{},"audio_feed":true,"automatable":true,"description":"d","animatable":true,"label":"A","key":"a"})",
         R"(ok {"key":"a","label":"A","description":"d","animatable":true,"automatable":true,"audio_feed":true,"look":true,"presets":{},"type":"secret"})"},
        // Left out when they hold what their absence means; the two flags are always written.
        {prop_text(R"("description":"","audio_feed":false,"look":false,"type":"secret")"),
         prop_written(R"("type":"secret")")},
        {prop_text(R"("presets":null,"type":"secret")"), prop_written(R"("type":"secret")")},
        // Presets are an object value: members by name, a name given twice keeps its last value.
        {prop_text(R"("presets":{"z":{"size":1},"a":{},"z":{"size":2}},"type":"secret")"),
         prop_written(R"("presets":{"a":{},"z":{"size":2}},"type":"secret")")},
        {prop_text(R"("presets":[],"type":"secret")"),
         "invalid type: sequence, expected a map at line 1 column 33"},
        {prop_text(R"("presets":3,"type":"secret")"),
         "invalid type: integer `3`, expected a map at line 1 column 34"},
        // The key, then the label, then the kind's tag.
        {R"({"label":"A"})", "missing field `key` at line 1 column 13"},
        {R"({"type":"secret"})", "missing field `key` at line 1 column 17"},
        {R"({"key":"a","type":"bool","default":true})",
         "missing field `label` at line 1 column 40"},
        {R"({"key":"a","label":"A"})", "missing field `type` at line 1 column 23"},
        // A member read at once: a second one, or a wrong type, refuses where it stands.
        {R"({"key":"a","key":"b","label":"A","type":"secret"})",
         "duplicate field `key` at line 1 column 17",
         R"(ok {"key":"b","label":"A","animatable":false,"automatable":false,"type":"secret"})"},
        {prop_text(R"("look":true,"look":true,"type":"secret")"),
         "duplicate field `look` at line 1 column 42",
         prop_written(R"("look":true,"type":"secret")")},
        {R"({"key":null,"label":"A","type":"secret"})",
         "invalid type: unit value, expected a string at line 1 column 11"},
        {prop_text(R"("animatable":1,"type":"secret")"),
         "invalid type: integer `1`, expected a boolean at line 1 column 37"},
        {prop_text(R"("description":false,"type":"secret")"),
         "invalid type: boolean `false`, expected a string at line 1 column 42"},
        // A prop is always an object.
        {R"(["a","A","","secret"])",
         "invalid type: sequence, expected struct Prop at line 1 column 0"},
        {R"("a")", "invalid type: string \"a\", expected struct Prop at line 1 column 3"},
    };
    expect_cases<Prop>(cases);
}

TEST(Schema, PropsAreRequiredAndOutputsLeftOutWhenThereAreNone) {
    const std::string secret = R"({"key":"a","label":"A","type":"secret"})";
    const std::string secret_written =
        R"({"key":"a","label":"A","animatable":false,"automatable":false,"type":"secret"})";
    const Case cases[] = {
        {R"({"props":[]})", R"(ok {"props":[]})"},
        {R"({"outputs":[],"props":[)" + secret + "]}", R"(ok {"props":[)" + secret_written + "]}"},
        {R"({"props":[],"version":3,"outputs":[{"key":"o","label":"O"}]})",
         R"(ok {"props":[],"outputs":[{"key":"o","label":"O"}]})"},
        {"{}", "missing field `props` at line 1 column 2"},
        {R"({"outputs":[]})", "missing field `props` at line 1 column 14"},
        {R"({"props":[],"props":[]})", "duplicate field `props` at line 1 column 20",
         R"(ok {"props":[]})"},
        {R"({"props":[],"outputs":[],"outputs":[]})",
         "duplicate field `outputs` at line 1 column 35", R"(ok {"props":[]})"},
        {R"({"props":{}})", "invalid type: map, expected a sequence at line 1 column 9"},
        {R"({"props":[],"outputs":null})",
         "invalid type: unit value, expected a sequence at line 1 column 26"},
        // The positional form: props, then outputs, which may be left off.
        {"[[]]", R"(ok {"props":[]})"},
        {R"([[],[["o","O"]]])", R"(ok {"props":[],"outputs":[{"key":"o","label":"O"}]})"},
        {"[]", "invalid length 0, expected struct Schema with 2 elements at line 1 column 2"},
        {"[[],[],1]", "trailing characters at line 1 column 8",
         "invalid length 3, expected fewer elements in array"},
        {"3", "invalid type: integer `3`, expected struct Schema at line 1 column 1"},
        {"null", "invalid type: unit value, expected struct Schema at line 1 column 4"},
    };
    expect_cases<Schema>(cases);
}

TEST(Output, MembersReadInAnyOrderAndAreLeftOutAtTheirDefaults) {
    const Case cases[] = {
        {R"({"when":"w","live_only":true,"description":"d","label":"O","key":"o"})",
         R"(ok {"key":"o","label":"O","description":"d","live_only":true,"when":"w"})"},
        {R"({"key":"o","label":"O","description":"","live_only":false,"when":"","x":1})",
         R"(ok {"key":"o","label":"O"})"},
        {R"(["o","O","d",true,"w"])",
         R"(ok {"key":"o","label":"O","description":"d","live_only":true,"when":"w"})"},
        {R"(["o","O","d"])", R"(ok {"key":"o","label":"O","description":"d"})"},
        {R"(["o"])", "invalid length 1, expected struct Output with 5 elements at line 1 column 5"},
        {R"({"when":"w"})", "missing field `key` at line 1 column 12"},
        {R"({"key":"o"})", "missing field `label` at line 1 column 11"},
        {R"({"key":"o","label":"O","label":"P"})", "duplicate field `label` at line 1 column 31",
         R"(ok {"key":"o","label":"P"})"},
        {R"({"key":"o","label":"O","live_only":"yes"})",
         "invalid type: string \"yes\", expected a boolean at line 1 column 40"},
    };
    expect_cases<Output>(cases);
}

// A prop with every member but these at its default.
Prop plain_prop(std::string key, std::string label, PropKind kind) {
    Prop prop;
    prop.key = std::move(key);
    prop.label = std::move(label);
    prop.kind = std::move(kind);
    return prop;
}

// A schema touching every omission rule: a prop and an output with every member set, and a
// prop and an output with none of those that may be left out.
Schema full_schema() {
    Prop look;
    look.key = "style";
    look.label = "Style";
    look.description = "How it looks";
    look.animatable = true;
    look.automatable = true;
    look.audio_feed = true;
    look.look = true;
    look.presets =
        json::Object{{"neon", json::Object{{"size", uint64_t{3}}}}, {"flat", json::Object{}}};
    look.kind = Enum{"flat", {{"flat", "Flat"}, {"neon", "Neon"}, {"custom", "Custom"}}};

    const Prop size = plain_prop("size", "Size", Int{3, 1, 64, 1, Unit::source_pixels});
    const Prop go = plain_prop("go", "Go", Button{});
    Prop box = plain_prop("box", "Box", Group{{size, go}});
    box.automatable = true;

    return Schema{{look, box},
                  {Output{"clean", "Clean feed", "Without overlays", true, "show_clean"},
                   Output{"raw", "Raw", {}, false, {}}}};
}

TEST(Schema, WritersKeepTheMemberOrderAndLeaveOutDefaults) {
    const Schema schema = full_schema();
    auto compact = write_schema(schema);
    ASSERT_TRUE(compact) << compact.error().message;
    EXPECT_EQ(
        *compact,
        R"({"props":[)"
        R"({"key":"style","label":"Style","description":"How it looks","animatable":true,)"
        R"("automatable":true,"audio_feed":true,"look":true,)"
        R"("presets":{"flat":{},"neon":{"size":3}},"type":"enum","default":"flat",)"
        R"("options":[{"value":"flat","label":"Flat"},{"value":"neon","label":"Neon"},)"
        R"({"value":"custom","label":"Custom"}]},)"
        R"({"key":"box","label":"Box","animatable":false,"automatable":true,"type":"group",)"
        R"("props":[{"key":"size","label":"Size","animatable":false,"automatable":false,)"
        R"("type":"int","default":3,"min":1,"max":64,"step":1,"unit":"source_pixels"},)"
        R"({"key":"go","label":"Go","animatable":false,"automatable":false,"type":"button"}]}],)"
        R"("outputs":[{"key":"clean","label":"Clean feed","description":"Without overlays",)"
        R"("live_only":true,"when":"show_clean"},{"key":"raw","label":"Raw"}]})");

    // The document leaves out the same members; its objects print in byte order of names.
    auto document = schema_document(schema);
    ASSERT_TRUE(document) << document.error().message;
    EXPECT_EQ(json::to_compact_text(document->find("outputs")->if_array()->at(1)),
              R"({"key":"raw","label":"Raw"})");
    EXPECT_EQ(json::to_compact_text(document->find("props")->if_array()->at(1)),
              R"({"animatable":false,"automatable":true,"key":"box","label":"Box",)"
              R"("props":[{"animatable":false,"automatable":false,"default":3,"key":"size",)"
              R"("label":"Size","max":64,"min":1,"step":1,"type":"int","unit":"source_pixels"},)"
              R"({"animatable":false,"automatable":false,"key":"go","label":"Go",)"
              R"("type":"button"}],"type":"group"})");
}

TEST(Schema, EveryKindRoundTripsThroughBothForms) {
    const PropKind kinds[] = {
        Bool{true},
        Int{-5, -9223372036854775807 - 1, 9223372036854775807, 5, Unit::db},
        Float{0.1, -1e300, 1e300, 0.001, Unit::absolute_pixels},
        String{"x \"quoted\""},
        TextMultiline{"a\nb"},
        Url{"https://x.test/?q=1"},
        Font{"Serif 10"},
        Enum{"a", {{"a", "A"}}},
        Color{{0.25f, 0.1f, 1.0f, 0.0f}},
        Path{"/tmp/x", PathKind::directory, "Images (*.png)"},
        Button{"play"},
        Preview{},
        Group{},
        Noderef{{NodeKind::audio_source, NodeKind::source}},
        Deviceref{},
        List{ListItem::url, 4294967295u},
        Secret{},
        Readout{},
    };
    Schema schema = full_schema();
    for (const PropKind& kind : kinds) {
        Prop prop = plain_prop("k", "K", kind);
        prop.description = "d";
        prop.animatable = true;
        prop.look = true;
        schema.props.push_back(std::move(prop));
    }
    expect_round_trips(schema);
    expect_round_trips(Schema{});
}

TEST(Schema, EntryPointsReadTextAndValues) {
    auto text = read_schema(R"({"props":[{"key":"a","label":"A","type":"bool","default":true}]})");
    ASSERT_TRUE(text) << text.error().text();
    EXPECT_EQ(text->props.at(0).kind, PropKind(Bool{true}));

    auto refused = read_schema(R"({"props":[{"key":"a","label":"A","type":"bool"}]})");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "missing field `default`");

    auto document = schema_document(full_schema());
    ASSERT_TRUE(document);
    EXPECT_EQ(read_schema_value(*document), full_schema());

    auto prop = read_prop(document->find("props")->if_array()->at(0));
    ASSERT_TRUE(prop) << prop.error().text();
    EXPECT_EQ(*prop, full_schema().props[0]);
    EXPECT_EQ(read_prop(json::Value(json::Array{})).error().message,
              "invalid type: sequence, expected struct Prop");
}

// ---- Nesting through groups ----

// A schema whose one prop is `groups` groups, each holding the next, around a secret.
std::string group_chain_text(int groups) {
    std::string text = R"({"props":[)";
    for (int i = 0; i < groups; ++i) {
        text += R"({"key":"g","label":"G","type":"group","props":[)";
    }
    text += R"({"key":"s","label":"S","type":"secret"})";
    for (int i = 0; i < groups; ++i) {
        text += "]}";
    }
    return text + "]}";
}

Prop group_chain(int groups) {
    Prop prop = plain_prop("s", "S", Secret{});
    for (int i = 0; i < groups; ++i) {
        Group group;
        group.props.push_back(std::move(prop));
        prop = plain_prop("g", "G", std::move(group));
    }
    return prop;
}

// The same as a value tree, built without the parser (which has its own limit).
json::Value group_chain_value(int groups) {
    json::Value prop = json::Object{{"key", "s"}, {"label", "S"}, {"type", "secret"}};
    for (int i = 0; i < groups; ++i) {
        json::Array inner;
        inner.push_back(std::move(prop));
        prop = json::Object{
            {"key", "g"}, {"label", "G"}, {"type", "group"}, {"props", std::move(inner)}};
    }
    json::Array props;
    props.push_back(std::move(prop));
    return json::Object{{"props", std::move(props)}};
}

TEST(Schema, GroupsNestUpToTheJsonNestingLimitAndDeeperChainsAreRefused) {
    // 62 groups are 127 levels: the schema, its list, and two levels a group.
    auto deepest = read_schema(group_chain_text(62));
    ASSERT_TRUE(deepest) << deepest.error().text();
    EXPECT_EQ(deepest->props.at(0), group_chain(62));
    EXPECT_TRUE(read_schema_value(group_chain_value(62)));
    expect_round_trips(Schema{{group_chain(62)}, {}});

    for (int groups : {63, 200}) {
        SCOPED_TRACE(groups);
        auto text = read_schema(group_chain_text(groups));
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().message, "recursion limit exceeded");

        const Schema schema{{group_chain(groups)}, {}};
        auto compact = write_schema(schema);
        ASSERT_FALSE(compact);
        EXPECT_EQ(compact.error().message, "recursion limit exceeded");
        auto document = schema_document(schema);
        ASSERT_FALSE(document);
        EXPECT_EQ(document.error().message, "recursion limit exceeded");
    }

    // A value tree is bounded too, though more loosely: a prop's kind is read after the prop's
    // own level is given back, so a group counts one level there, not two.
    auto value = read_schema_value(group_chain_value(200));
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, "recursion limit exceeded");
}

}  // namespace
}  // namespace tandra::plugin
