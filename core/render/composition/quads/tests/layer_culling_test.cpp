#include <gtest/gtest.h>

#include <vector>

#include "render/composition/quads/layer_coverage.h"

namespace tandra::render {
namespace {

PlacedLayer rect_layer(double x0, double y0, double x1, double y1) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0, y0}, LayoutPoint{x1, y0}, LayoutPoint{x1, y1},
                     LayoutPoint{x0, y1}};
    return layer;
}

// A small layer at the bottom and a full-canvas one above it, altered by `change`.
template <typename Change>
bool lower_is_hidden(Change change, uint32_t top_alpha = 2, LayerDrawEntry top_entry = {1, 0, {}}) {
    LaidOutScene scene;
    scene.layers = {rect_layer(0.2, 0.2, 0.4, 0.4), rect_layer(0, 0, 16.0 / 9.0, 1)};
    change(scene.layers[1]);
    const std::vector<LayerCoverage> coverage = {
        layer_coverage(scene, {0, 0, {}}, 2, false, 1080),
        layer_coverage(scene, top_entry, top_alpha, false, 1080)};
    return hidden_layers(coverage)[0];
}

TEST(LayerCulling, OnlyAPlainOpaqueRectangleHidesWhatIsBelowIt) {
    auto same = [](PlacedLayer&) {};
    EXPECT_TRUE(lower_is_hidden(same));
    EXPECT_TRUE(lower_is_hidden(same, 0));  // a plain straight-alpha picture counts
    struct Case {
        const char* what;
        std::function<void(PlacedLayer&)> change;
    };
    const Case cases[] = {
        {"rotated", [](PlacedLayer& l) { l.corners[1] = {16.0 / 9.0, 0.01}; }},
        {"look", [](PlacedLayer& l) { l.look = Look{}; }},
        {"blend", [](PlacedLayer& l) { l.pipeline = 1; }},
        {"translucent", [](PlacedLayer& l) { l.tint[3] = 0.999f; }},
        {"depth", [](PlacedLayer& l) { l.depth[2] = 1.1f; }},
        {"shade", [](PlacedLayer& l) { l.shade[0] = 0.9f; }},
        {"blur", [](PlacedLayer& l) { l.blur = {0.01f, 0}; }},
        {"not plain", [](PlacedLayer& l) { l.plain_picture = false; }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(lower_is_hidden(c.change, c.what == std::string("not plain") ? 0 : 2)) << c.what;
    }
    EXPECT_FALSE(lower_is_hidden(same, 1));                 // premultiplied may be see-through
    EXPECT_FALSE(lower_is_hidden(same, 2, {1, 1, {}}));     // part of the layer
    EXPECT_FALSE(lower_is_hidden(same, 2, {1, 0, 0}));      // clipped
    EXPECT_FALSE(lower_is_hidden(same, alpha_nothing));     // no picture
}

TEST(LayerCulling, ADepthGrowsTheBoxByAPixelSoAnExactOccluderNoLongerHidesIt) {
    LaidOutScene scene;
    scene.layers = {rect_layer(0, 0, 1, 1), rect_layer(0, 0, 1, 1)};
    scene.layers[0].depth = {1, 1, 1, 1.5f};
    const std::vector<LayerCoverage> coverage = {
        layer_coverage(scene, {0, 0, {}}, 2, false, 100),
        layer_coverage(scene, {1, 0, {}}, 2, false, 100)};
    EXPECT_EQ(coverage[0].box, (CoverRect{-0.01, -0.01, 1.01, 1.01}));
    EXPECT_FALSE(hidden_layers(coverage)[0]);
    scene.layers[0].depth = {1, 1, 1, 1};
    EXPECT_TRUE(hidden_layers(std::vector<LayerCoverage>{
        layer_coverage(scene, {0, 0, {}}, 2, false, 100),
        layer_coverage(scene, {1, 0, {}}, 2, false, 100)})[0]);
}

TEST(LayerCulling, ASeventeenthOccluderDropsTheSmallest) {
    // From the top: seventeen disjoint opaque squares, the smallest third from the top, then a
    // layer inside that smallest square and one inside a larger square.
    std::vector<LayerCoverage> coverage;
    auto opaque = [](double x, double size) {
        LayerCoverage c;
        c.testable = true;
        c.box = {x, 0, x + size, size};
        c.opaque = c.box;
        return c;
    };
    auto inside = [](double x) {
        LayerCoverage c;
        c.testable = true;
        c.box = {x + 0.001, 0.001, x + 0.002, 0.002};
        return c;
    };
    coverage.push_back(inside(10));  // under the smallest square
    coverage.push_back(inside(0));   // under the first square
    for (int i = 16; i >= 0; --i) {
        coverage.push_back(opaque(i * 2.0, i == 5 ? 0.01 : 1.0));
    }
    // Square 5 sits at x = 10 with side 0.01; square 0 at x = 0 with side 1.
    const std::vector<bool> hidden = hidden_layers(coverage);
    EXPECT_FALSE(hidden[0]);
    EXPECT_TRUE(hidden[1]);
}

TEST(LayerCulling, OnlyExactlyOneInTheVariableDrawsCoveredLayers) {
    // Read once per process; the tests run without it.
    EXPECT_FALSE(draw_covered_layers());
}

}  // namespace
}  // namespace tandra::render
