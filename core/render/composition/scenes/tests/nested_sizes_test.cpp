#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "render/composition/scenes/nested_sizes.h"

namespace tandra::render {
namespace {

const Uuid nested_id{{7}};

PlacedLayer layer_at(double x0, double y0, double x1, double y1) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0, y0}, LayoutPoint{x1, y0}, LayoutPoint{x1, y1},
                     LayoutPoint{x0, y1}};
    return layer;
}

PlacedLayer showing(double x0, double y0, double x1, double y1) {
    PlacedLayer layer = layer_at(x0, y0, x1, y1);
    layer.nested_scene = nested_id;
    return layer;
}

// A 200 x 100 top scene and one nested scene of natural size 2 x 1 holding one full layer.
SceneGroups with_layers(std::vector<PlacedLayer> top_layers) {
    SceneGroups groups;
    groups.top.layout.layers = std::move(top_layers);
    SceneGroup nested;
    nested.scene = nested_id;
    nested.natural_width = 2;
    nested.natural_height = 1;
    nested.layout.layers = {layer_at(0, 0, 2, 1)};
    groups.nested.push_back(nested);
    return groups;
}

TEST(NestedSizes, OneFlatLayerShowsItsSceneAtExactlyItsPixels) {
    SceneGroups groups = with_layers({showing(0.5, 0.25, 1.5, 0.75)});
    EXPECT_EQ(nested_scene_sizes(groups, 200, 100, 16384), (std::vector<PixelSize>{{100, 50}}));
    const PlacedLayer& inner = groups.nested[0].layout.layers[0];
    EXPECT_EQ(inner.corners[0], (LayoutPoint{0, 0}));
    EXPECT_EQ(inner.corners[2], (LayoutPoint{2, 1}));
    EXPECT_DOUBLE_EQ(groups.nested[0].natural_width, 2.0);
    const CornerUvs uvs = groups.top.layout.crop_overrides.at(0);
    EXPECT_EQ(uvs[0], (std::array<float, 2>{0, 0}));
    EXPECT_EQ(uvs[2], (std::array<float, 2>{1, 1}));

    // Off by a fraction of a pixel: the rectangle takes whole pixels, the layer samples its own.
    SceneGroups off = with_layers({showing(0.505, 0.25, 1.5, 0.75)});
    EXPECT_EQ(nested_scene_sizes(off, 200, 100, 16384), (std::vector<PixelSize>{{100, 50}}));
    EXPECT_NEAR(off.top.layout.crop_overrides.at(0)[0][0], 0.005, 1e-6);
}

TEST(NestedSizes, AnyOtherShowingDrawsTheSceneAtItsNaturalSizeAsTallAsItIsShown) {
    struct Case {
        const char* what;
        std::vector<PlacedLayer> layers;
        PixelSize size;
    };
    PlacedLayer blurred = showing(0.5, 0.25, 1.5, 0.75);
    blurred.blur = {0.01f, 0};
    PlacedLayer deep = showing(0.5, 0.25, 1.5, 0.75);
    deep.depth[1] = 1.2f;
    PlacedLayer left_half = showing(0, 0, 1, 0.5);
    left_half.crop = {0, 0, 0.5f, 1};
    PlacedLayer top_half = showing(0, 0, 1, 0.5);
    top_half.crop = {0, 0, 1, 0.5f};
    const Case cases[] = {
        // Shown twice: once 50 and once 25 pixels high; drawn 50 high, twice as wide.
        {"twice", {showing(0.5, 0.25, 1.5, 0.75), showing(0, 0, 0.5, 0.25)}, {100, 50}},
        {"blurred", {blurred}, {100, 50}},
        {"in perspective", {deep}, {100, 50}},
        // Half the scene across 100 pixels: the scene is needed 200 wide, so 100 high.
        {"left half, stretched across", {left_half, showing(0, 0, 0.5, 0.25)}, {200, 100}},
        {"top half, stretched down", {top_half, showing(0, 0, 0.5, 0.25)}, {200, 100}},
        // A sliver still gets a picture.
        {"sliver", {showing(0, 0, 0.004, 0.004), showing(0, 0, 0.004, 0.004)}, {1, 1}},
    };
    for (const Case& c : cases) {
        SceneGroups groups = with_layers(c.layers);
        EXPECT_EQ(nested_scene_sizes(groups, 200, 100, 16384), std::vector<PixelSize>{c.size})
            << c.what;
        EXPECT_TRUE(groups.top.layout.crop_overrides.empty()) << c.what;
    }
    SceneGroups filtered = with_layers({showing(0.5, 0.25, 1.5, 0.75)});
    filtered.nested[0].filters = {{"tandra.filter.blur", true}};
    nested_scene_sizes(filtered, 200, 100, 16384);
    EXPECT_TRUE(filtered.top.layout.crop_overrides.empty());
}

TEST(NestedSizes, AScenesRatioThatIsNoNumberStillGivesWholePixels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double natural_width, natural_height;
        std::vector<PlacedLayer> layers;
    };
    const Case cases[] = {
        {"NaN width, shown twice", nan, 1, {showing(0, 0, 1, 0.5), showing(0, 0, 0.5, 0.25)}},
        {"NaN height, shown once", 2, nan, {showing(0.5, 0.25, 1.5, 0.75)}},
        {"negative width", -2, 1, {showing(0, 0, 1, 0.5), showing(0, 0, 0.5, 0.25)}},
        {"infinite width", inf, 1, {showing(0, 0, 1, 0.5), showing(0, 0, 0.5, 0.25)}},
        // A fade's member at a frame that is no number.
        {"NaN corners", 2, 1, {showing(nan, nan, nan, nan)}},
    };
    for (const Case& c : cases) {
        SceneGroups groups = with_layers(c.layers);
        groups.nested[0].natural_width = c.natural_width;
        groups.nested[0].natural_height = c.natural_height;
        const std::vector<PixelSize> sizes = nested_scene_sizes(groups, 200, 100, 16384);
        ASSERT_EQ(sizes.size(), 1u) << c.what;
        EXPECT_GE(sizes[0].width, 1u) << c.what;
        EXPECT_GE(sizes[0].height, 1u) << c.what;
        EXPECT_LE(sizes[0].width, 16384u) << c.what;
        EXPECT_LE(sizes[0].height, 16384u) << c.what;
    }
}

TEST(NestedSizes, NoSceneIsDrawnBeyond16384ASide) {
    SceneGroups groups = with_layers({showing(0, 0, 2, 1), showing(0, 0, 2, 1)});
    const std::vector<PixelSize> sizes = nested_scene_sizes(groups, 40000, 20000, 32768);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_LE(sizes[0].width, 16384u);
    EXPECT_LE(sizes[0].height, 16384u);
}

TEST(NestedSizes, AClipWallsSceneIsNeededAtTheFullHeight) {
    struct Case {
        bool in_clip_wall;
        PixelSize size;
    };
    // Shown by two layers a quarter of the height tall: 25 of 100 pixels, or all 100.
    for (const Case& c : {Case{false, {50, 25}}, Case{true, {200, 100}}}) {
        SceneGroups groups = with_layers({showing(0, 0, 0.5, 0.25), showing(1, 0, 1.5, 0.25)});
        groups.nested[0].in_clip_wall = c.in_clip_wall;
        EXPECT_EQ(nested_scene_sizes(groups, 200, 100, 16384), std::vector<PixelSize>{c.size});
    }
}

}  // namespace
}  // namespace tandra::render
