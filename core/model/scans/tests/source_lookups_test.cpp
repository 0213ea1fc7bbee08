#include "model/scans/source_lookups.h"

#include <gtest/gtest.h>

#include "model/records/values/new_id.h"

namespace tandra {
namespace {

Filter filter(std::string type_id, bool enabled = true) {
    Filter f;
    f.id = new_id();
    f.name = "f";
    f.type_id = std::move(type_id);
    f.enabled = enabled;
    return f;
}

TEST(SourcePluginFilter, TheLastEnabledPluginFilterDecides) {
    struct Case {
        std::vector<std::string> types;
        std::vector<bool> enabled;
        std::optional<std::pair<std::string, std::string>> found;  // plug-in, kind
    };
    const Case cases[] = {
        {{"plugin.vendor/denoise"}, {true}, std::pair{"vendor", "denoise"}},
        {{"plugin.a/b/c"}, {true}, std::pair{"a/b", "c"}},
        {{"plugin.good/kind", "plugin.broken"}, {true, true}, std::nullopt},
        {{"plugin.good/kind", "plugin.off/kind"}, {true, false}, std::pair{"good", "kind"}},
        {{"plugin.good/kind", "tandra.gain"}, {true, true}, std::pair{"good", "kind"}},
        {{"plugin./kind"}, {true}, std::nullopt},
        {{"plugin.x/"}, {true}, std::nullopt},
        {{"tandra.gain"}, {true}, std::nullopt},
    };
    for (const Case& c : cases) {
        Source source;
        source.id = new_id();
        for (size_t i = 0; i < c.types.size(); ++i) {
            source.filters.push_back(filter(c.types[i], c.enabled[i]));
        }
        std::optional<SourcePluginFilter> found = source_plugin_filter(source);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.types.back();
        if (found) {
            EXPECT_EQ(found->plugin, c.found->first);
            EXPECT_EQ(found->kind, c.found->second);
            EXPECT_EQ(found->source, source.id);
            EXPECT_EQ(found->settings_json, R"({"values":{}})");
        }
    }
}

TEST(WantedNdiSenders, SourcesThatSendWithTheirNamesAndSound) {
    ModelState state;
    auto add = [&](std::string name, std::string type, PropertyBag props) {
        Source source;
        source.id = new_id();
        source.name = *parse_name(name);
        source.type_id = std::move(type);
        source.props = std::move(props);
        const Uuid id = source.id;
        state.sources = std::move(state.sources).set(id, share(std::move(source)));
        return id;
    };
    PropertyBag video;
    video.values.emplace("ndi_send", PropertyText{"video"});
    video.values.emplace("ndi_send_sound", PropertyEnum{"On_Air"});
    const Uuid cam = add("Cam", "tandra.camera", video);
    PropertyBag scene_props;
    scene_props.values.emplace("ndi_send", PropertyText{"video"});
    add("Scene", "scene", scene_props);
    PropertyBag named;
    named.values.emplace("ndi_send", PropertyText{"audio"});
    named.values.emplace("ndi_send_name", PropertyText{"Desk mic"});
    named.values.emplace("ndi_send_sound", PropertyText{"on_air"});
    const Uuid mic = add("Mic", "tandra.audio_input", named);
    std::vector<WantedNdiSender> senders = wanted_ndi_senders(state, "Studio");
    ASSERT_EQ(senders.size(), 2u);
    const WantedNdiSender& first = senders[0].source_id == cam ? senders[0] : senders[1];
    const WantedNdiSender& second = senders[0].source_id == cam ? senders[1] : senders[0];
    EXPECT_EQ(first, (WantedNdiSender{"Studio - Cam", cam, NdiSendMode::video_only, false}));
    EXPECT_EQ(second, (WantedNdiSender{"Desk mic", mic, NdiSendMode::audio_only, true}));
}

}  // namespace
}  // namespace tandra
