#include "render/frame/source_pass/source_kinds.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

TEST(SourceKinds, OnlyTheLiveKindsAndWellFormedPluginTypesAreLive) {
    const std::pair<std::string_view, bool> cases[] = {
        {"tandra.ndi", true},          {"tandra.chat", true},
        {"tandra.spout", true},        {"tandra.media", true},
        {"tandra.camera", true},       {"tandra.browser", true},
        {"tandra.game_capture", true}, {"tandra.window_capture", true},
        {"tandra.display_capture", true}, {"plugin.acme/wave", true},
        {"plugin./wave", false},       {"plugin.acme/", false},
        {"plugin.acme", false},        {"tandra.image", false},
        {"tandra.text", false},        {"Tandra.ndi", false},
        {"", false},
    };
    for (const auto& [type_id, live] : cases) {
        EXPECT_EQ(source_kind_is_live(type_id), live) << type_id;
    }
}

TEST(SourceKinds, DispatchFollowsTheOrderOfTheKindTable) {
    struct Case {
        std::string_view type_id;
        bool excluded;
        bool shares;
        SourceStep expected;
    };
    const Case cases[] = {
        {"tandra.ndi", true, false, SourceStep::Ndi},
        {"tandra.spout", true, false, SourceStep::Spout},
        {"tandra.camera", true, true, SourceStep::KeptOnly},
        {"tandra.camera", false, true, SourceStep::SharedPicture},
        {"tandra.camera", false, false, SourceStep::Camera},
        {"tandra.browser", false, false, SourceStep::WebPage},
        {"tandra.game_capture", false, false, SourceStep::Capture},
        {"tandra.window_capture", false, false, SourceStep::Capture},
        {"tandra.display_capture", false, false, SourceStep::Capture},
        {"plugin.acme/wave", false, false, SourceStep::Plugin},
        {"tandra.chat", false, false, SourceStep::Chat},
        {"tandra.media", false, false, SourceStep::Media},
        {"tandra.media", true, false, SourceStep::KeptOnly},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source_step_for(c.type_id, c.excluded, c.shares), c.expected) << c.type_id;
    }
}

TEST(SourceKinds, AlphaModeTakesTheFirstMatchingRule) {
    struct Case {
        bool no_alpha;
        std::optional<std::string> alpha;
        std::string_view type_id;
        uint8_t expected;
    };
    const Case cases[] = {
        {false, std::nullopt, "tandra.browser", 1},
        {false, std::nullopt, "tandra.media", 0},
        {false, "opaque", "tandra.browser", 2},
        {false, "premultiplied", "tandra.media", 1},
        {false, "straight", "tandra.browser", 1},
        {true, "premultiplied", "tandra.ndi", 2},
        {false, std::nullopt, "plugin.acme/wave", 1},
        {false, "Opaque", "tandra.camera", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_alpha_mode(c.no_alpha, c.alpha, c.type_id), c.expected)
            << c.type_id << " " << c.alpha.value_or("-");
    }
}

}  // namespace
}  // namespace tandra::render
