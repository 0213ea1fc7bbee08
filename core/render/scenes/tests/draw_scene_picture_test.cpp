#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/frames/deliver_frame.h"
#include "render/frames/tests/frame_testing.h"
#include "render/scenes/draw_scene_picture.h"
#include "render/shaders/bindings.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

int to_srgb_byte(double linear) {
    const double s = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

PlacedLayer layer_at(double x0, double y0, double x1, double y1, float opacity = 1) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0, y0}, LayoutPoint{x1, y0}, LayoutPoint{x1, y1},
                     LayoutPoint{x0, y1}};
    layer.tint[3] = opacity;
    return layer;
}

// Three layers on a 16 x 8 canvas: red everywhere, a nested scene (blue with a green left half)
// at half opacity over the right half, and green at full over the top left corner.
TEST(DrawScenePicture, AThreeLayerSceneWithANestedSceneMatchesItsBlend) {
    RoadFixture f;
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    GpuPicture green = f.flat(2, 2, {0, 255, 0, 255});
    GpuPicture blue = f.flat(2, 2, {0, 0, 255, 255});
    auto group = [&](const GpuPicture& p) {
        return std::move(*create_texture_group(f.road.device, f.road.pipelines.tex.get(),
                                               p->view.get(), f.road.pipelines.linear.get()));
    };
    auto red_group = group(red), green_group = group(green), blue_group = group(blue);

    const Uuid inner{{5}};
    SceneGroups groups;
    PlacedLayer shows = layer_at(1, 0, 2, 1, 0.5f);
    shows.nested_scene = inner;
    groups.top.layout.layers = {layer_at(0, 0, 2, 1), shows, layer_at(0, 0, 0.5, 0.5)};
    groups.top.pictures = {{red_group.get(), 2}, {}, {green_group.get(), 2}};
    SceneGroup nested;
    nested.scene = inner;
    nested.natural_width = 1;
    nested.natural_height = 1;
    nested.layout.layers = {layer_at(0, 0, 1, 1), layer_at(0, 0, 0.5, 1)};
    nested.pictures = {{blue_group.get(), 2}, {green_group.get(), 2}};
    groups.nested.push_back(nested);

    DrawContext context;
    CoverRecords covers;
    auto encoder = f.encoder();
    auto picture = draw_scene_picture(f.road, covers, encoder.get(), groups, 16, 8, context);
    ASSERT_TRUE(picture) << picture.error().text;
    EXPECT_EQ(context.nested_drawn, 1u);
    const GpuPicture& drawn_nested = context.nested.at(inner).picture;
    EXPECT_EQ(drawn_nested->spec.width, 8u);  // exactly the right half's pixels
    EXPECT_EQ(drawn_nested->spec.height, 8u);
    EXPECT_EQ((*picture)->spec.label, "program");

    FrameOutputRequest request;
    request.rgba = true;
    auto outputs = deliver_frame_and_wait(f.road, std::move(encoder), *picture, {}, 16, 8, request,
                                          FrameClock::now());
    ASSERT_TRUE(outputs) << outputs.error().text;
    auto at = [&](uint32_t x, uint32_t y) { return &(*outputs->rgba)[(size_t{y} * 16 + x) * 4]; };
    struct Probe {
        uint32_t x, y;
        double r, g, b;  // linear light
    };
    const Probe probes[] = {
        {1, 1, 0, 1, 0},        // green over red
        {5, 6, 1, 0, 0},        // red
        {9, 3, 0.5, 0.5, 0},    // half green over red
        {14, 5, 0.5, 0, 0.5},   // half blue over red
    };
    for (const Probe& p : probes) {
        const uint8_t* px = at(p.x, p.y);
        EXPECT_NEAR(px[0], to_srgb_byte(p.r), 2) << p.x << "," << p.y;
        EXPECT_NEAR(px[1], to_srgb_byte(p.g), 2) << p.x << "," << p.y;
        EXPECT_NEAR(px[2], to_srgb_byte(p.b), 2) << p.x << "," << p.y;
        EXPECT_EQ(px[3], 255);
    }
}

}  // namespace
}  // namespace tandra::render
