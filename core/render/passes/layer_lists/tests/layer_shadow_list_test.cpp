#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/passes/layer_lists/layer_shadow_list.h"

namespace tandra::render {
namespace {

Filter shadow_of(std::vector<std::pair<std::string, Value>> values, bool enabled = true) {
    Filter f;
    f.type_id = "tandra.filter.shadow";
    f.enabled = enabled;
    for (auto& [key, value] : values)
        f.props.values.emplace(key, std::move(value));
    return f;
}

// The same reading as a look's halos: a shadow of the filters becomes the list's shadow in
// target heights, scaled from the picture's pixels to the target's.
TEST(LayerShadowList, TheSourcesShadowsInTargetHeights) {
    const std::vector<Filter> filters = {
        shadow_of({{"distance", Value(10.0)},
                   {"angle", Value(0.0)},
                   {"softness", Value(4.0)},
                   {"opacity", Value(0.5)},
                   {"color", Value(Rgba{1, 0, 0, 1})}}),
        shadow_of({{"distance", Value(30.0)}}, false),
        shadow_of({{"placement", Value(PropertyText{"inner"})}}),
    };
    // The picture drawn twice its size on a 100-pixel-high target.
    const std::vector<LayerShadow> shadows =
        layer_shadows_of(cast_halos(filters, most_layer_shadows), 2, 100);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_FLOAT_EQ(shadows[0].offset_x, 0.2f);
    EXPECT_NEAR(shadows[0].offset_y, 0, 1e-7);
    EXPECT_FLOAT_EQ(shadows[0].radius, 0.08f);
    EXPECT_EQ(shadows[0].colour, (std::array<float, 4>{1, 0, 0, 0.5f}));
}

TEST(LayerShadowList, OnlyTheFirstFourAreKept) {
    std::vector<CastHalo> halos;
    for (int i = 0; i < 6; ++i)
        halos.push_back({{float(i), 0}, 0, 1, {0, 0, 0}});
    const std::vector<LayerShadow> shadows = layer_shadows_of(halos, 1, 10);
    ASSERT_EQ(shadows.size(), most_layer_shadows);
    EXPECT_FLOAT_EQ(shadows[3].offset_x, 0.3f);
}

}  // namespace
}  // namespace tandra::render
