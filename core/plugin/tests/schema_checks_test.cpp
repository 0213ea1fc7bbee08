// The rules a plug-in's schema must pass, in their order and with their messages, and the typed
// values each kind of property accepts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "json/text_reader.h"
#include "json/value.h"
#include "plugin/schema.h"
#include "plugin/schema_checks.h"

namespace tandra::plugin {
namespace {

// "ok", or the message of the first rule the schema breaks.
std::string verdict(const std::string& text) {
    auto schema = read_schema(text);
    if (!schema) {
        return "unreadable: " + schema.error().message;
    }
    auto checked = check_schema(*schema);
    return checked ? "ok" : checked.error().message;
}

std::string props(const std::string& inside) {
    return R"({"props":[)" + inside + "]}";
}
std::string prop(const std::string& key, const std::string& kind, const std::string& extra = "") {
    return fmt::format(R"({{"key":"{}","label":"L",{}{}}})", key, kind,
                       extra.empty() ? "" : "," + extra);
}
const std::string boolean = R"("type":"bool","default":false)";
std::string integer(int64_t def, int64_t min, int64_t max, int64_t step = 1) {
    return fmt::format(R"("type":"int","default":{},"min":{},"max":{},"step":{},"unit":"unitless")",
                       def, min, max, step);
}
std::string floating(const std::string& def, const std::string& min, const std::string& max,
                     const std::string& step) {
    return fmt::format(R"("type":"float","default":{},"min":{},"max":{},"step":{},"unit":"unitless")",
                       def, min, max, step);
}
std::string options(std::vector<std::string> values, const std::string& def) {
    std::string list;
    for (const std::string& v : values) {
        list += fmt::format(R"({}{{"value":"{}","label":"{}"}})", list.empty() ? "" : ",", v, v);
    }
    return fmt::format(R"("type":"enum","default":"{}","options":[{}])", def, list);
}
std::string nested(int depth, const std::string& inside) {
    std::string text = inside;
    for (int i = depth; i >= 1; --i) {
        text = fmt::format(R"({{"key":"g{}","label":"G","type":"group","props":[{}]}})", i, text);
    }
    return text;
}
std::string many(size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) {
        list += (i ? "," : "") + prop(fmt::format("p{}", i), R"("type":"secret")");
    }
    return list;
}

TEST(SchemaChecks, ASchemaThatBreaksARuleIsRefusedWithTheRulesMessage) {
    const std::string declaration = "invalid or duplicate property declaration";
    struct Case {
        std::string schema;
        std::string verdict;
    };
    const std::string key64(64, 'k');
    const std::vector<Case> cases = {
        {props(""), "ok"},
        {props(prop(key64, boolean)), "ok"},
        {props(prop(key64 + "k", boolean)), declaration},
        {props(prop("Big", boolean)), declaration},
        {props(prop("a-b", boolean)), declaration},
        {props(prop("a_1", boolean)), "ok"},
        {props(prop("a", boolean) + "," + nested(1, prop("a", boolean))), declaration},
        {props(many(4096)), "ok"},
        {props(many(4097)), declaration},
        {props(R"({"key":"a","label":"   ","type":"secret"})"), declaration},
        {props(fmt::format(R"({{"key":"a","label":"{}","type":"secret"}})", std::string(512, 'l'))),
         "ok"},
        {props(fmt::format(R"({{"key":"a","label":"{}","type":"secret"}})", std::string(513, 'l'))),
         declaration},
        {props(prop("a", R"("type":"secret")", fmt::format(R"("description":"{}")",
                                                          std::string(4096, 'd')))), "ok"},
        {props(prop("a", R"("type":"secret")", fmt::format(R"("description":"{}")",
                                                          std::string(4097, 'd')))),
         "a: description is too long"},
        {props(prop("n", integer(11, 0, 10))), R"("n": its default 11 isn't within 0..10)"},
        {props(prop("n", integer(5, 10, 0))), R"("n": its default 5 isn't within 10..0)"},
        {props(prop("n", integer(-5, -10, 0))), "ok"},
        {props(prop("n", integer(5, 0, 10, 0))), R"("n": its step must be above 0)"},
        {props(prop("f", floating("0.5", "0", "1", "0.05"))), "ok"},
        {props(prop("f", floating("0.5", "1", "0", "0.05"))),
         R"("f": its default 0.5 isn't within 1..0)"},
        {props(prop("f", floating("2.5", "0", "1", "1"))),
         R"("f": its default 2.5 isn't within 0..1)"},
        {props(prop("f", floating("0.5", "0", "1", "0"))), R"("f": its step must be above 0)"},
        {props(prop("e", options({}, "a"))), R"("e" needs 1 to 1000 options)"},
        {props(prop("e", options(std::vector<std::string>(1001, "x"), "x"))),
         R"("e" needs 1 to 1000 options)"},
        {props(prop("e", options({"a", ""}, "a"))),
         R"("e": option values must be unique and not empty)"},
        {props(prop("e", options({"a", "a"}, "a"))),
         R"("e": option values must be unique and not empty)"},
        {props(prop("e", options({"a", "b"}, "c"))), R"("e": its default "c" isn't one of its options)"},
        {props(prop("c", R"("type":"color","default":[1.2,0,0,1])")), R"("c": color channels are 0..1)"},
        {props(prop("c", R"("type":"color","default":[1,0,0,1])")), "ok"},
        {props(prop("b", R"("type":"button","icon":"")")), "ok"},
        {props(prop("b", R"("type":"button","icon":"media-play-2")")), "ok"},
        {props(prop("b", R"("type":"button","icon":"Play")")), "invalid Studio icon name"},
        {props(prop("b", fmt::format(R"("type":"button","icon":"{}")", std::string(65, 'i')))),
         "invalid Studio icon name"},
        {props(prop("n", R"("type":"noderef","kinds":[])")), "n: node kinds must be nonempty and unique"},
        {props(prop("n", R"("type":"noderef","kinds":["source","source"])")),
         "n: node kinds must be nonempty and unique"},
        {props(prop("n", R"("type":"noderef","kinds":["source","scene","audio_source"])")), "ok"},
        {props(prop("l", R"("type":"list","item":"text","max_items":0)")),
         R"("l": a list holds 1 to 1000 items)"},
        {props(prop("l", R"("type":"list","item":"text","max_items":1001)")),
         R"("l": a list holds 1 to 1000 items)"},
        {props(prop("l", R"("type":"list","item":"url","max_items":1000)")), "ok"},
        {props(prop("m", R"("type":"deviceref","device":"audio_input")", R"("audio_feed":true)")), "ok"},
        {props(prop("m", R"("type":"noderef","kinds":["audio_source"])", R"("audio_feed":true)")), "ok"},
        {props(prop("m", R"("type":"noderef","kinds":["audio_source","source"])", R"("audio_feed":true)")),
         R"("m": an audio feed is a noderef to audio sources only, or an audio-input deviceref)"},
        {props(prop("m", boolean, R"("audio_feed":true)")),
         R"("m": an audio feed is a noderef to audio sources only, or an audio-input deviceref)"},
        {props(nested(8, prop("deep", boolean))), "ok"},
        {props(nested(9, "")), "groups are too deep"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdict(c.schema), c.verdict) << c.schema.substr(0, 300);
    }
}

TEST(SchemaChecks, PresetsAndOutputsAreCheckedAfterEveryProp) {
    const std::string abc = options({"a", "b", "c"}, "a");
    const std::string others = "," + prop("size", integer(1, 0, 10)) + "," +
                               prop("secret", R"("type":"secret")") + "," +
                               prop("node", R"("type":"noderef","kinds":["source"])") + "," +
                               nested(1, prop("on", boolean));
    auto with_presets = [&](const std::string& presets) {
        return props(prop("e", abc, R"("presets":)" + presets) + others);
    };
    const std::string all_but_one = R"("e": presets are for its options, all but one (Custom))";
    auto cant_hold = [](const std::string& name, const std::string& key) {
        return fmt::format(R"("e": preset "{}" sets "{}" to a value it can't hold)", name, key);
    };
    struct Case {
        std::string schema;
        std::string verdict;
    };
    const std::vector<Case> cases = {
        {with_presets(R"({"b":{"size":{"t":"int","v":3}},"c":{"on":{"t":"bool","v":true}}})"), "ok"},
        {with_presets(R"({"a":{"size":{"t":"int","v":3}},"b":{"size":{"t":"int","v":3}},"c":{"size":{"t":"int","v":3}}})"),
         all_but_one},
        {with_presets(R"({"b":{"size":{"t":"int","v":3}},"x":{"size":{"t":"int","v":3}}})"), all_but_one},
        {with_presets(R"({"b":3,"c":{"size":{"t":"int","v":3}}})"), R"("e": preset "b" isn't an object)"},
        {with_presets(R"({"b":{},"c":{"size":{"t":"int","v":3}}})"),
         R"("e": preset "b" sets 1 to 256 properties)"},
        {with_presets(R"({"b":{"e":{"t":"enum","v":"a"}},"c":{"size":{"t":"int","v":3}}})"), cant_hold("b", "e")},
        {with_presets(R"({"b":{"secret":{"t":"opaque","v":{}}},"c":{"size":{"t":"int","v":3}}})"),
         cant_hold("b", "secret")},
        {with_presets(R"({"b":{"node":{"t":"node_ref"}},"c":{"size":{"t":"int","v":3}}})"), cant_hold("b", "node")},
        {with_presets(R"({"b":{"g1":{"t":"bool","v":true}},"c":{"size":{"t":"int","v":3}}})"), cant_hold("b", "g1")},
        {with_presets(R"({"b":{"size":{"t":"int","v":11}},"c":{"size":{"t":"int","v":3}}})"), cant_hold("b", "size")},
        {props(prop("flag", boolean, R"("presets":{})")), R"("flag": only an enum has presets)"},
        // Outputs.
        {R"({"props":[],"outputs":[["a","A"],["b","B"],["c","C"],["d","D"]]})",
         "a filter has at most 3 outputs past its source's own"},
        {R"({"props":[],"outputs":[["out","A"],["out","B"]]})", R"(output "out" is declared wrong)"},
        {R"({"props":[],"outputs":[["out"," "]]})", R"(output "out" is declared wrong)"},
        {props(prop("out", boolean)) .substr(0, props(prop("out", boolean)).size() - 1) +
             R"(,"outputs":[["out","Out"]]})",
         "ok"},
        {R"({"props":[)" + prop("size", integer(1, 0, 10)) + R"(],"outputs":[["o","O","",false,"size"]]})",
         R"(output "o": "size" isn't a bool property)"},
        {R"({"props":[],"outputs":[["o","O","",false,"nothing"]]})",
         R"(output "o": "nothing" isn't a bool property)"},
        {R"({"props":[)" + nested(1, prop("on", boolean)) + R"(],"outputs":[["o","O","",false,"g1"]]})",
         R"(output "o": "g1" isn't a bool property)"},
        {R"({"props":[)" + nested(1, prop("on", boolean)) + R"(],"outputs":[["o","O","",false,"on"]]})",
         "ok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdict(c.schema), c.verdict) << c.schema;
    }
}

TEST(SchemaChecks, EachKindAcceptsItsOwnTypedValuesOnly) {
    auto schema = read_schema(props(
        prop("b", boolean) + "," + prop("i", integer(0, 0, 10)) + "," +
        prop("f", floating("0", "0", "10", "1")) + "," + prop("s", R"("type":"string","default":"")") +
        "," + prop("u", R"("type":"url","default":"")") + "," +
        prop("p", R"("type":"path","default":"","path_kind":"open_file","filter":"")") + "," +
        prop("e", options({"x", "y"}, "x")) + "," + prop("c", R"("type":"color","default":[0,0,0,1])") +
        "," + prop("n", R"("type":"noderef","kinds":["source"])") + "," +
        prop("l", R"("type":"list","item":"text","max_items":2)") + "," + prop("k", R"("type":"secret")") +
        "," + prop("d", R"("type":"deviceref","device":"audio_input")") + "," +
        prop("btn", R"("type":"button")") + "," + prop("r", R"("type":"readout")")));
    ASSERT_TRUE(schema.has_value()) << schema.error().message;
    const std::string uuid = "0123abcd-0000-4000-8000-ABCDEF012345";
    struct Case {
        const char* key;
        std::string value;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"b", R"({"t":"bool","v":true})", true},
        {"b", R"({"t":"bool","v":1})", false},
        {"b", R"({"v":true})", false},
        {"i", R"({"t":"int","v":3})", true},
        {"i", R"({"t":"int","v":3.0})", false},
        {"i", R"({"t":"int","v":11})", false},
        {"i", R"({"t":"int","v":3,"extra":1})", true},
        {"f", R"({"t":"int","v":3})", true},
        {"f", R"({"t":"float","v":10.5})", false},
        {"s", fmt::format(R"({{"t":"text","v":"{}"}})", std::string(16384, 's')), true},
        {"s", fmt::format(R"({{"t":"text","v":"{}"}})", std::string(16385, 's')), false},
        {"u", R"({"t":"text","v":"x"})", false},
        {"u", R"({"t":"url","v":"x"})", true},
        {"p", R"({"t":"path","v":"/tmp"})", true},
        {"d", R"({"t":"text","v":"hw:0"})", true},
        {"e", R"({"t":"enum","v":"y"})", true},
        {"e", R"({"t":"enum","v":"z"})", false},
        {"c", R"({"t":"color","v":{"r":1,"g":0,"b":0,"a":0.5}})", true},
        {"c", R"({"t":"color","v":{"r":1,"g":0,"b":0}})", false},
        {"c", R"({"t":"color","v":{"r":2,"g":0,"b":0,"a":1}})", false},
        {"n", R"({"t":"node_ref"})", true},
        {"n", fmt::format(R"({{"t":"node_ref","v":"{}"}})", uuid), true},
        {"n", R"({"t":"node_ref","v":"not-a-node"})", false},
        {"l", R"({"t":"opaque","v":[]})", true},
        {"l", R"({"t":"opaque","v":["a","b"]})", true},
        {"l", R"({"t":"opaque","v":["a","b","c"]})", false},
        {"l", R"({"t":"opaque","v":[1]})", false},
        {"k", R"({"t":"opaque","v":{}})", true},
        {"k", R"({"t":"opaque","v":{"changed":1}})", false},
        {"k", fmt::format(R"({{"t":"opaque","v":{{"secret":"{}","changed":-5}}}})", uuid), true},
        {"k", fmt::format(R"({{"t":"opaque","v":{{"secret":"{}","changed":1.5}}}})", uuid), false},
        {"k", fmt::format(R"({{"t":"opaque","v":{{"secret":"{}","x":1}}}})", uuid), false},
        {"btn", R"({"t":"bool","v":true})", false},
        {"r", R"({"t":"text","v":"x"})", false},
    };
    for (const Case& c : cases) {
        const Prop* target = find_prop(*schema, c.key);
        ASSERT_NE(target, nullptr) << c.key;
        auto value = json::parse_json_value(c.value);
        ASSERT_TRUE(value.has_value()) << c.value;
        EXPECT_EQ(prop_accepts(*target, *value), c.accepted) << c.key << " " << c.value.substr(0, 80);
    }
}

TEST(SchemaChecks, PropsAreFoundThroughGroupsButGroupsAreNot) {
    auto schema = read_schema(props(prop("a", boolean) + "," +
                                    nested(2, prop("b", boolean) + "," + prop("c", boolean))));
    ASSERT_TRUE(schema.has_value());
    std::vector<std::string> keys;
    for (const Prop* p : all_props(*schema)) {
        keys.push_back(p->key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_NE(find_prop(*schema, "c"), nullptr);
    EXPECT_EQ(find_prop(*schema, "g1"), nullptr);
    EXPECT_EQ(find_prop(*schema, "g2"), nullptr);
}

}  // namespace
}  // namespace tandra::plugin
