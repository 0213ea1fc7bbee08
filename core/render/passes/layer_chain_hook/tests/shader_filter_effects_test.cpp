#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/passes/layer_chain_hook/shader_filter_effects.h"

namespace tandra::render {
namespace {

// The built-in pulse declares speed, min_growth_pixels and max_growth_pixels, in that order.
Filter pulse_filter() {
    Filter filter;
    filter.id.bytes[0] = 7;
    filter.type_id = "tandra.filter.shader";
    filter.props.values.emplace("shader", PropertyText{"pulse"});
    return filter;
}

float slot_at(const Filter& filter, int64_t frame_ms, size_t slot) {
    const std::optional<ResolvedEffect> effect = resolve_filter_effect(filter, frame_ms);
    EXPECT_TRUE(effect);
    if (!effect || effect->slots.size() <= slot) {
        return -1;
    }
    return effect->slots[slot][0];
}

TEST(ShaderFilterEffects, AFadeOfASettingMovesItsSlotWithTheFrameTime) {
    Filter filter = pulse_filter();
    filter.props.values.emplace("max_growth_pixels", 100.0);
    filter.fades.emplace("max_growth_pixels", Fade{20.0, 1000, 1000, {}});
    struct Case {
        int64_t frame_ms;
        float growth;
    };
    for (const Case& c : std::vector<Case>{{1000, 20}, {1500, 60}, {2000, 100}, {5000, 100}}) {
        EXPECT_FLOAT_EQ(slot_at(filter, c.frame_ms, 2), c.growth) << "at " << c.frame_ms;
    }
}

TEST(ShaderFilterEffects, SlotsReadStoredNumbersAndFallBackToTheDeclaredDefaults) {
    struct Case {
        std::string what;
        std::optional<Value> stored;
        float speed;
    };
    const std::vector<Case> cases = {
        {"a whole number", Value{int64_t{3}}, 3},
        {"a float beyond the upper bound", Value{250.0}, 100},
        {"a text", Value{PropertyText{"fast"}}, 1},
        {"nothing", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        Filter filter = pulse_filter();
        if (c.stored) {
            filter.props.values.emplace("speed", *c.stored);
        }
        EXPECT_FLOAT_EQ(slot_at(filter, 0, 0), c.speed) << c.what;
    }
}

}  // namespace
}  // namespace tandra::render
