#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "render/composition/scenes/scene_filters.h"

namespace tandra::render {
namespace {

TEST(SceneFilters, TheLastEnabledAmbientFilterOfADrawnKindLightsTheScene) {
    const SceneFilter ambient{"tandra.filter.ambient", true};
    const SceneFilter ambient_off{"tandra.filter.ambient", false};
    const SceneFilter blur{"tandra.filter.blur", true};
    const SceneFilter gain{"tandra.filter.gain", true};  // sound: no pass on the card
    struct Case {
        std::vector<SceneFilter> filters;
        std::optional<size_t> lit;
        bool has_pass;
    };
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{gain}, std::nullopt, false},
        {{blur}, std::nullopt, true},
        {{ambient_off, blur}, std::nullopt, true},
        {{ambient, blur, ambient, ambient_off}, 2, true},
        {{gain, ambient}, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lighting_filter(c.filters), c.lit);
        EXPECT_EQ(has_pass_filters(c.filters), c.has_pass);
    }
    for (std::string_view kind : {"tandra.filter.color_correction", "tandra.filter.bg_removal",
                                  "tandra.filter.chroma_key", "tandra.filter.develop"}) {
        EXPECT_TRUE(filter_kind_has_pass(kind)) << kind;
    }
    EXPECT_FALSE(filter_kind_has_pass("tandra.filter.noise_gate"));
}

}  // namespace
}  // namespace tandra::render
