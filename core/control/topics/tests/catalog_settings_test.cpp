// The catalog's settings schemas: the plug-in source types the running plug-ins list, each as an
// object schema of its automatable settings, and the "catalog.list" answer that carries them.

#include <gtest/gtest.h>

#include "control/testing/fake_host.h"
#include "control/topics/catalog_settings.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {
namespace {

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

constexpr std::string_view listed_kinds = R"([
  {"type_id":"plugin.com.example.avatars/avatar","type_name":"Avatar",
   "plugin_id":"com.example.avatars","plugin_name":"Avatars","plugin_version":"1.2",
   "settings_schema":{"props":[
     {"key":"wave","type":"button","automatable":true,"label":"Wave"},
     {"key":"zoom","type":"float","automatable":true,"label":"Zoom","min":0.5,"max":2,
      "step":0.1,"default":1,"unit":"x"},
     {"key":"hidden","type":"bool","label":"Hidden"},
     {"key":"smile","type":"bool","automatable":true,"label":"Smile","description":"Smiles"},
     {"key":"smile","type":"bool","automatable":true,"label":"Grin","description":"Grins"}]}},
  {"type_id":"plugin.com.example.avatars/avatar","type_name":"Second listing",
   "settings_schema":{"props":[]}},
  {"type_id":"plugin./broken","type_name":"Broken"},
  {"type_id":"plugin.com.example.clock/clock","type_name":"Clock",
   "plugin_id":"com.example.clock","plugin_name":"Clock","plugin_version":"3"}
])";

TEST(CatalogSettings, EachListedPluginTypeIsAnObjectSchemaOfItsAutomatableSettings) {
    testing::FakeHost host;
    host.answer("plugin_source_kinds", parsed(listed_kinds));
    const json::Value schemas = plugin_source_type_schemas(host);
    ASSERT_TRUE(schemas.is_object());
    const json::Object& types = *schemas.if_object();
    // The broken type id is left out; the type listed twice keeps its first listing.
    ASSERT_EQ(types.size(), 2U) << json::to_compact_text(schemas);

    const json::Value& avatar = types.at("plugin.com.example.avatars/avatar");
    EXPECT_EQ(*avatar.find("title"), json::Value("Avatar"));
    EXPECT_EQ(*avatar.find("type"), json::Value("object"));
    EXPECT_EQ(*avatar.find("additionalProperties"), json::Value(false));
    EXPECT_EQ(json::to_compact_text(*avatar.find("x-plugin")),
              R"({"id":"com.example.avatars","name":"Avatars","version":"1.2"})");
    const json::Object& properties = *avatar.find("properties")->if_object();
    std::vector<std::string> keys;
    for (const auto& [key, property] : properties) {
        keys.push_back(key);
    }
    // Only automatable settings, in key order.
    EXPECT_EQ(keys, (std::vector<std::string>{"smile", "wave", "zoom"}));
    EXPECT_EQ(*properties.at("smile").find("type"), json::Value("boolean"));
    // Of two settings with one key, the later is the schema.
    EXPECT_EQ(*properties.at("smile").find("title"), json::Value("Grin"));
    EXPECT_EQ(*properties.at("smile").find("description"), json::Value("Grins"));
    EXPECT_EQ(*properties.at("wave").find("x-kind"), json::Value("trigger"));
    EXPECT_EQ(*properties.at("zoom").find("x-unit"), json::Value("x"));
    EXPECT_EQ(*properties.at("zoom").find("title"), json::Value("Zoom"));

    // A type without a settings schema still gets its (empty) object schema.
    EXPECT_EQ(json::to_compact_text(types.at("plugin.com.example.clock/clock")),
              R"({"additionalProperties":false,"properties":{},"title":"Clock","type":"object",)"
              R"("x-plugin":{"id":"com.example.clock","name":"Clock","version":"3"}})");

    testing::FakeHost none;
    EXPECT_EQ(json::to_compact_text(plugin_source_type_schemas(none)), "{}");
}

TEST(CatalogSettings, TheCatalogListAnswerCarriesTheRunningPluginsSchemas) {
    json::Object document{{"version", uint64_t{24}}};
    add_catalog_settings(document);
    for (const char* key : {"filter_settings", "source_settings", "topics"}) {
        ASSERT_TRUE(document.contains(key)) << key;
        EXPECT_FALSE(document.at(key).if_object()->empty()) << key;
    }
    EXPECT_EQ(json::to_compact_text(document.at("plugin_settings")), "{}");
    EXPECT_TRUE(document.at("source_settings").find("tandra.aurora"));

    testing::FakeHost host;
    host.answer("plugin_source_kinds", parsed(listed_kinds));
    const json::Value answer = catalog_list_answer(json::Value(document), host);
    const json::Value* plugins = answer.find("plugin_settings");
    ASSERT_NE(plugins, nullptr);
    EXPECT_EQ(json::to_compact_text(*plugins),
              json::to_compact_text(plugin_source_type_schemas(host)));
    EXPECT_EQ(*answer.find("version"), json::Value(uint64_t{24}));
    // Each answer reads the plug-ins afresh.
    testing::FakeHost later;
    EXPECT_EQ(json::to_compact_text(*catalog_list_answer(answer, later).find("plugin_settings")),
              "{}");
    EXPECT_EQ(json::to_compact_text(catalog_list_answer(json::Value("x"), host)), R"("x")");
}

}  // namespace
}  // namespace tandra::control
