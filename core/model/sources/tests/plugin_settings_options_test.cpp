// The option lists and text-property keys of the plug-in settings view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/sources/plugin_settings_options.h"

namespace tandra {
namespace {

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value{};
}

TEST(PluginSettingsOptions, OptionPairsReadFromStringValuesOnly) {
    const json::Value options =
        parsed(R"([{"value":"a"},{"label":"only"},5,{"value":"c","label":7},{"value":1},)"
               R"({"value":"d","label":"Dee"}])");
    EXPECT_EQ(read_option_pairs(&options),
              (std::vector<ChoiceOption>{{"a", ""}, {"c", ""}, {"d", "Dee"}}));
    for (std::string_view not_a_list : {R"({"value":"a"})", R"("a")", "null"}) {
        const json::Value value = parsed(not_a_list);
        EXPECT_TRUE(read_option_pairs(&value).empty()) << not_a_list;
    }
    EXPECT_TRUE(read_option_pairs(nullptr).empty());
}

TEST(PluginSettingsOptions, TextPropertyKeysInOrder) {
    const json::Value props =
        parsed(R"([{"type":"string","key":"a"},{"type":"number","key":"n"},{"type":"string"},)"
               R"("string",{"type":"string","key":3},{"key":"b","type":"string"}])");
    const std::vector<std::string_view> keys = text_property_keys(*props.if_array());
    EXPECT_EQ(keys, (std::vector<std::string_view>{"a", "b"}));
    // Borrowed from the schema, not copied.
    EXPECT_EQ(keys[0].data(), (*props.if_array())[0].find("key")->if_string()->data());
}

TEST(PluginSettingsOptions, OptionPairsWrittenBack) {
    const std::vector<ChoiceOption> options = {{"a", ""}, {"b", "Bee"}};
    EXPECT_EQ(json::to_compact_text(json::Value(option_pairs_to_json(options))),
              R"([{"label":"","value":"a"},{"label":"Bee","value":"b"}])");
    EXPECT_EQ(option_labels(options), (std::vector<std::string>{"", "Bee"}));
    EXPECT_TRUE(option_pairs_to_json({}).empty());
}

}  // namespace
}  // namespace tandra
