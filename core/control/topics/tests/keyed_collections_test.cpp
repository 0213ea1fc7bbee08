// The keyed collections of the topics and the plug-in settings schemas: what names each member,
// which record a repeated key keeps, and the members worked out rather than copied.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/topics/keyed_collections.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/effects/pack_transition.h"

namespace tandra::control {
namespace {

json::Value keyed_json(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

std::vector<PluginSetting> keyed_plugin_properties(std::string_view props) {
    return parse_plugin_settings_schema(keyed_json(R"({"props":)" + std::string(props) + "}"));
}

Uuid wall_source_id(uint8_t n) {
    Uuid out;
    out.bytes[15] = n;
    return out;
}

TEST(KeyedCollections, NothingGivesTheEmptyObjectAndARepeatedKeyKeepsTheLaterRecord) {
    struct Case {
        std::string_view name;
        std::function<json::Value()> empty;
        std::function<json::Value()> repeated;
        std::string_view written;
    };
    const Case cases[] = {
        {"collections", [] { return collection_items({}); },
         [] {
             return collection_items({{"a", "First", true}, {"b", "Other"}, {"a", "Second"}});
         },
         R"({"a":{"id":"a","name":"Second"},"b":{"id":"b","name":"Other"}})"},
        {"variables", [] { return variable_items({}); },
         [] {
             return variable_items({{"count", "3"}, {"title", "Hi"}});
         },
         R"({"count":{"value":"3"},"title":{"value":"Hi"}})"},
        {"swaps", [] { return clip_wall_swaps({}); },
         [] {
             return clip_wall_swaps(
                 {{2, wall_source_id(2)}, {10, wall_source_id(10)}, {0, wall_source_id(1)}});
         },
         R"({"0":"00000000-0000-0000-0000-000000000001",)"
         R"("10":"00000000-0000-0000-0000-00000000000a",)"
         R"("2":"00000000-0000-0000-0000-000000000002"})"},
        {"destinations", [] { return destination_items({}, nullptr); },
         [] {
             return destination_items(*keyed_json(R"([{"id":"d","name":"First","kind":"platform"},
                             {"id":"d","name":"Second","kind":"custom"}])")
                                           .if_array(),
                                      nullptr);
         },
         R"({"d":{"audio_mix":null,"health":{"state":"offline"},"id":"d","kind":"custom",)"
         R"("live":false,"name":"Second","selected":null}})"},
        {"plug-in schema", [] { return plugin_prop_properties({}); },
         [] {
             return plugin_prop_properties(keyed_plugin_properties(
                 R"([{"key":"zoom","type":"bool","automatable":true,"label":"Old"},
                     {"key":"zoom","type":"string","automatable":true,"label":"New"}])"));
         },
         R"({"zoom":{"default":"","maxLength":10000,"title":"New","type":"string","x-kind":"text"}})"},
        {"plug-in values", [] { return plugin_setting_values({}, PropertyBag{}); },
         [] {
             PropertyBag bag;
             bag.values["zoom"] = Value(PropertyText{"near"});
             return plugin_setting_values(
                 keyed_plugin_properties(
                     R"([{"key":"zoom","type":"bool","automatable":true,"default":true},
                         {"key":"zoom","type":"string","automatable":true,"default":"far"}])"),
                 bag);
         },
         R"({"zoom":"near"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::to_compact_text(c.empty()), "{}") << c.name;
        EXPECT_EQ(json::to_compact_text(c.repeated()), c.written) << c.name;
    }
}

TEST(KeyedCollections, ADestinationIsLiveWhileItsStatusHasNeitherStoppedNorFailed) {
    struct Case {
        std::string_view status;  // the destination's element of the stream's "canvases"
        bool live;
    };
    const Case cases[] = {
        {"", false},
        {R"({"destination_id":"d","state":"live"})", true},
        {R"({"destination_id":"d","state":"starting"})", true},
        {R"({"destination_id":"d","state":"stopping"})", true},
        {R"({"destination_id":"d","state":"reconnecting"})", true},
        {R"({"destination_id":"d"})", true},
        {R"({"destination_id":"d","state":"stopped"})", false},
        {R"({"destination_id":"d","state":"failed","error":"gone"})", false},
        {R"({"destination_id":"d","state":"refused"})", false},
    };
    // Its own "live": true never counts.
    const json::Array destinations =
        *keyed_json(R"([{"id":"d","name":"Twitch","kind":"platform","status_id":"d","live":true}])")
             .if_array();
    for (const Case& c : cases) {
        const std::string canvases = c.status.empty() ? "" : std::string(c.status);
        const json::Value stream = keyed_json(R"({"state":"live","canvases":[)" + canvases + "]}");
        const json::Value items = destination_items(destinations, &stream);
        const json::Value* item = items.find("d");
        ASSERT_NE(item, nullptr) << c.status;
        EXPECT_EQ(*item->find("live"), json::Value(c.live)) << c.status;
        if (c.status.empty()) {
            EXPECT_EQ(json::to_compact_text(*item->find("health")), R"({"state":"offline"})");
        }
    }

    // Without a status id the whole stream status describes it while it says it is live.
    const json::Value stopped = keyed_json(R"({"state":"stopped"})");
    const json::Value shown = destination_items(
        *keyed_json(R"([{"id":"d","name":"Own","kind":"custom","live":true}])").if_array(),
        &stopped);
    EXPECT_EQ(*shown.find("d")->find("live"), json::Value(false));
}

TEST(KeyedCollections, APluginSourceWhosePropertiesHoldNoValueHasNoSettings) {
    EXPECT_EQ(json::to_compact_text(plugin_setting_values(
                  keyed_plugin_properties(R"([{"key":"wave","type":"button","automatable":true}])"),
                  PropertyBag{})),
              "{}");
}

TEST(KeyedCollections, ThePackListNamesEachTransitionByItsWordInTableOrder) {
    const json::Value pack = pack_transition_list();
    ASSERT_TRUE(pack.is_array());
    std::vector<std::string> cube;
    std::vector<std::string> fade;
    for (const json::Value& entry : *pack.if_array()) {
        const std::string text = json::to_compact_text(entry);
        if (*entry.find("word") == json::Value("pack:cube")) {
            cube.push_back(text);
        }
        if (*entry.find("word") == json::Value("pack:fade")) {
            fade.push_back(text);
        }
    }
    EXPECT_EQ(cube,
              std::vector<std::string>{R"({"layers":false,"name":"Cube","word":"pack:cube"})"});
    ASSERT_EQ(fade.size(), 1U);
    EXPECT_EQ(*keyed_json(fade.front()).find("layers"), json::Value(true));
    EXPECT_EQ(*pack.if_array()->front().find("word"),
              json::Value("pack:" + std::string(PACK_TRANSITIONS.front().id)));
}

}  // namespace
}  // namespace tandra::control
