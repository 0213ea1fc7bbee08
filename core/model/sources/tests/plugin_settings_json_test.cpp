// The JSON-Schema fragments and descriptions controllers are shown of plug-in settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/sources/plugin_settings_json.h"

namespace tandra {
namespace {

PluginSetting only_setting(std::string_view props) {
    auto schema = json::parse_json_value(R"({"props":)" + std::string(props) + "}");
    EXPECT_TRUE(schema.has_value()) << props;
    std::vector<PluginSetting> settings =
        schema ? parse_plugin_settings_schema(*schema) : std::vector<PluginSetting>{};
    EXPECT_FALSE(settings.empty()) << props;
    return settings.empty() ? PluginSetting{} : settings.back();
}

struct Shown {
    std::string schema;
    std::string described;
};

Shown shown(const PluginSetting& setting, const PropertyBag& bag = {}) {
    return {json::to_compact_text(setting_json_schema(setting)),
            json::to_compact_text(describe_setting(setting, bag))};
}

TEST(PluginSettingsJson, EachKindShowsItsValues) {
    struct Case {
        std::string_view props;
        Shown expected;
    };
    const Case cases[] = {
        {R"([{"key":"go","type":"button","automatable":true,"label":"Go"}])",
         {R"({"title":"Go","type":"null","x-kind":"trigger"})",
          R"({"key":"go","kind":"trigger","label":"Go","name":"Go","offered":true})"}},
        {R"([{"key":"on","type":"bool","automatable":true,"default":true,"description":"Lit"}])",
         {R"({"default":true,"description":"Lit","title":"on","type":"boolean","x-kind":"toggle"})",
          R"({"default":true,"description":"Lit","key":"on","kind":"toggle","label":"on",)"
          R"("name":"on","offered":true,"value":true})"}},
        {R"([{"key":"g","type":"float","automatable":true,"min":-1,"max":1,"step":0.5}])",
         {R"({"default":-1.0,"maximum":1.0,"minimum":-1.0,"title":"g","type":"number",)"
          R"("x-kind":"number"})",
          R"({"default":-1.0,"key":"g","kind":"number","label":"g","max":1.0,"min":-1.0,)"
          R"("name":"g","offered":true,"step":0.5,"value":-1.0})"}},
        {R"([{"key":"g","type":"float","automatable":true,"min":0,"max":1,"unit":"dB"}])",
         {R"({"default":0.0,"maximum":1.0,"minimum":0.0,"title":"g","type":"number",)"
          R"("x-kind":"number","x-unit":"dB"})",
          R"({"default":0.0,"key":"g","kind":"number","label":"g","max":1.0,"min":0.0,)"
          R"("name":"g","offered":true,"step":0.0,"unit":"dB","value":0.0})"}},
        {R"([{"key":"n","type":"int","automatable":true,"min":-2,"max":8,"step":2,"unit":"px"}])",
         {R"({"default":-2,"maximum":8,"minimum":-2,"title":"n","type":"integer",)"
          R"("x-kind":"integer","x-unit":"px"})",
          R"({"default":-2,"key":"n","kind":"integer","label":"n","max":8,"min":-2,)"
          R"("name":"n","offered":true,"step":2,"unit":"px","value":-2})"}},
        {R"([{"type":"group","label":"Look","props":[{"key":"q","type":"enum",)"
         R"("automatable":true,"options":[{"value":"low","label":"Low"},{"value":"high"}]}]}])",
         {R"({"default":"low","enum":["low","high"],"title":"q","type":"string",)"
          R"("x-group":"Look","x-kind":"choice","x-labels":["Low",""]})",
          R"({"default":"low","group":"Look","key":"q","kind":"choice","label":"q","name":"q",)"
          R"("offered":true,"options":[{"label":"Low","value":"low"},{"label":"","value":"high"}],)"
          R"("value":"low"})"}},
        {R"([{"key":"c","type":"color","automatable":true,"default":[1,0.5,0,0.5]}])",
         {R"({"default":"#ff800080","pattern":"^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$","title":"c",)"
          R"("type":"string","x-kind":"color"})",
          R"({"default":"#ff800080","key":"c","kind":"color","label":"c","name":"c",)"
          R"("offered":true,"value":"#ff800080"})"}},
        {R"([{"key":"t","type":"string","automatable":true,"default":"hi"}])",
         {R"({"default":"hi","maxLength":10000,"title":"t","type":"string","x-kind":"text"})",
          R"({"default":"hi","key":"t","kind":"text","label":"t","name":"t","offered":true,)"
          R"("value":"hi"})"}},
    };
    for (const Case& c : cases) {
        const Shown actual = shown(only_setting(c.props));
        EXPECT_EQ(actual.schema, c.expected.schema) << c.props;
        EXPECT_EQ(actual.described, c.expected.described) << c.props;
    }
}

TEST(PluginSettingsJson, NamedSettingsCarryTheirNameAndCurrentValue) {
    const PluginSetting fire =
        only_setting(R"([{"key":"slot_name","type":"string"},)"
                     R"({"key":"slot_fire","type":"float","automatable":true,"min":0,"max":2}])");
    PropertyBag bag;
    bag.values.emplace("slot_name", PropertyText{"  "});
    bag.values.emplace("slot_fire", 1.5);
    const Shown blank = shown(fire, bag);
    EXPECT_EQ(blank.schema, R"({"default":0.0,"maximum":2.0,"minimum":0.0,"title":"slot_fire",)"
                            R"("type":"number","x-kind":"number","x-named-by":"slot_name"})");
    EXPECT_EQ(blank.described,
              R"({"default":0.0,"key":"slot_fire","kind":"number","label":"slot_fire",)"
              R"("max":2.0,"min":0.0,"name":"slot_fire","offered":false,"step":0.0,"value":1.5})");
    bag.values.insert_or_assign("slot_name", PropertyText{"Confetti"});
    EXPECT_NE(shown(fire, bag).described.find(R"("name":"Confetti: slot_fire","offered":true)"),
              std::string::npos);
}

}  // namespace
}  // namespace tandra
