// The source-settings topic over studio sources and plug-in sources, loaded and not.

#include <gtest/gtest.h>

#include "control/testing/fake_host.h"
#include "control/topics/model_topics.h"
#include "control/topics/source_settings_topic.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {
namespace {

Source settings_source(uint8_t n, std::string type) {
    Source source;
    source.id.bytes[15] = n;
    source.name = parse_name("Source " + std::to_string(n)).value();
    source.type_id = std::move(type);
    return source;
}

TEST(SourceSettingsTopic, ListsStudioAndPluginSourcesWithTheirSettings) {
    ModelState state;
    const auto put = [&](Source source) {
        state.sources = state.sources.set(source.id, share(std::move(source)));
    };
    Source media = settings_source(1, "tandra.media");
    media.props.values["speed"] = Value(2.0);
    put(media);
    put(settings_source(2, "tandra.text"));
    Source avatar = settings_source(3, "plugin.com.example.avatars/avatar");
    avatar.props.values["smile"] = Value(true);
    put(avatar);
    put(settings_source(4, "plugin.com.example.gone/thing"));
    put(settings_source(5, "plugin./broken"));
    testing::FakeHost host;
    host.answer("plugin_source_kinds",
                json::parse_json_value(
                    R"([{"type_id":"plugin.com.example.avatars/avatar","type_name":"Avatar",)"
                    R"("plugin_id":"com.example.avatars","plugin_name":"Avatars",)"
                    R"("plugin_version":"1.2","settings_schema":{"props":[)"
                    R"({"key":"smile","type":"bool","automatable":true,"label":"Smile"},)"
                    R"({"key":"wave","type":"button","automatable":true,"label":"Wave"},)"
                    R"({"key":"hidden","type":"bool","label":"Hidden"}]}}])")
                    .value());
    const json::Value topic = source_settings_topic_state(&state, host);
    const json::Object& items = *topic.find("items")->if_object();
    ASSERT_EQ(items.size(), 3U) << json::to_compact_text(topic);
    EXPECT_EQ(host.count("plugin_source_kinds"), 1U);

    const json::Value& studio = items.at(uuid_text(media.id));
    EXPECT_EQ(*studio.find("from"), json::Value("studio"));
    EXPECT_EQ(*studio.find("loaded"), json::Value(true));
    EXPECT_EQ(json::to_compact_text(*studio.find("settings")->if_array()->at(0).find("value")),
              "2.0");

    const json::Value& loaded = items.at(uuid_text(avatar.id));
    EXPECT_EQ(json::to_compact_text(*loaded.find("plugin")),
              R"({"id":"com.example.avatars","name":"Avatars","version":"1.2"})");
    EXPECT_EQ(*loaded.find("type_name"), json::Value("Avatar"));
    EXPECT_EQ(json::to_compact_text(*loaded.find("settings")),
              R"([{"default":false,"key":"smile","kind":"toggle","label":"Smile","name":"Smile",)"
              R"("offered":true,"value":true},{"key":"wave","kind":"trigger","label":"Wave",)"
              R"("name":"Wave","offered":true}])");

    const json::Value& missing = items.at(uuid_text(settings_source(4, "").id));
    EXPECT_EQ(json::to_compact_text(missing),
              R"({"from":"plugin","id":"00000000-0000-0000-0000-000000000004","loaded":false,)"
              R"("name":"Source 4","plugin":{"id":"com.example.gone"},"settings":[],)"
              R"("type":"plugin.com.example.gone/thing"})");

    EXPECT_EQ(json::to_compact_text(source_settings_topic_state(nullptr, host)), R"({"items":{}})");

    // The sources topic: a loaded plug-in's source gets its automatable values, a trigger none;
    // a source whose plug-in is away gets nothing added.
    json::Value sources = model_topic_state(state, "sources", 0);
    add_source_runtime(sources, state, host);
    const json::Object& listed = *sources.find("items")->if_object();
    EXPECT_EQ(json::to_compact_text(*listed.at(uuid_text(avatar.id)).find("settings")),
              R"({"smile":true})");
    EXPECT_EQ(listed.at(uuid_text(settings_source(4, "").id)).find("settings"), nullptr);
    EXPECT_EQ(json::to_compact_text(*listed.at(uuid_text(media.id)).find("settings")),
              R"({"speed":2.0})");
}

TEST(SourceSettingsTopic, APluginSourceIsFoundOnlyWhileItsPluginIsListed) {
    testing::FakeHost host;
    host.answer("plugin_source_kinds",
                json::parse_json_value(
                    R"([{"type_id":"plugin.com.example.avatars/avatar","settings_schema":)"
                    R"({"props":[{"key":"smile","type":"bool","automatable":true}]}}])")
                    .value());
    const auto found =
        plugin_source_settings(host, settings_source(1, "plugin.com.example.avatars/avatar"));
    ASSERT_TRUE(found) << found.error();
    ASSERT_EQ(found->settings.size(), 1U);
    EXPECT_EQ(found->settings[0].key, "smile");
    EXPECT_EQ(
        plugin_source_settings(host, settings_source(2, "plugin.com.example.gone/thing")).error(),
        "Source 2's plugin (com.example.gone) isn't running yet: its settings are known "
        "once it has loaded");
    const size_t asked = host.count("plugin_source_kinds");
    EXPECT_EQ(plugin_source_settings(host, settings_source(3, "tandra.aurora")).error(),
              "Source 3 isn't a plugin's source");
    EXPECT_FALSE(find_plugin_source_type(host, "plugin./x"));
    EXPECT_EQ(host.count("plugin_source_kinds"), asked) << "no plug-in type: the host isn't asked";
}

}  // namespace
}  // namespace tandra::control
