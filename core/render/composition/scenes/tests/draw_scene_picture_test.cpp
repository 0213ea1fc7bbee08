#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/card/shaders/bindings.h"
#include "render/composition/scenes/draw_scene_picture.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

int to_srgb_byte(double linear) {
    const double s =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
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
        {1, 1, 0, 1, 0},       // green over red
        {5, 6, 1, 0, 0},       // red
        {9, 3, 0.5, 0.5, 0},   // half green over red
        {14, 5, 0.5, 0, 0.5},  // half blue over red
    };
    for (const Probe& p : probes) {
        const uint8_t* px = at(p.x, p.y);
        EXPECT_NEAR(px[0], to_srgb_byte(p.r), 2) << p.x << "," << p.y;
        EXPECT_NEAR(px[1], to_srgb_byte(p.g), 2) << p.x << "," << p.y;
        EXPECT_NEAR(px[2], to_srgb_byte(p.b), 2) << p.x << "," << p.y;
        EXPECT_EQ(px[3], 255);
    }
}

// Lights a scene by handing back a flat picture of its own size; records the labels asked for.
struct LightingServices : SceneServices {
    testing::RoadFixture& f;
    GpuPicture lit;
    int lit_calls = 0;
    explicit LightingServices(testing::RoadFixture& f) : f(f) {}
    RenderResult<std::optional<GpuPicture>> draw_lit_scene(WGPUCommandEncoder, const SceneGroup&,
                                                           size_t, PixelSize, double,
                                                           DrawContext&) override {
        ++lit_calls;
        return lit;
    }
};

std::vector<uint8_t> read_rgba(RoadFixture& f, gpu::Owned<WGPUCommandEncoder> encoder,
                               const GpuPicture& picture, uint32_t w, uint32_t h) {
    FrameOutputRequest request;
    request.rgba = true;
    auto outputs = deliver_frame_and_wait(f.road, std::move(encoder), picture, {}, w, h, request,
                                          FrameClock::now());
    EXPECT_TRUE(outputs) << outputs.error().text;
    return outputs ? *outputs->rgba : std::vector<uint8_t>{};
}

// A lit top scene comes back 4 x 2 from the lighting step; it is scaled into the 16 x 8
// "program" picture, and nothing of the scene is drawn whole. A plain scene list skips lighting.
TEST(DrawScenePicture, ALitSceneOfAnotherSizeIsScaledIntoTheProgramPicture) {
    RoadFixture f;
    LightingServices services(f);
    services.lit = f.flat(4, 2, {0, 0, 255, 255});
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    auto red_group = std::move(*create_texture_group(
        f.road.device, f.road.pipelines.tex.get(), red->view.get(), f.road.pipelines.linear.get()));
    SceneGroups groups;
    groups.top.layout.layers = {layer_at(0, 0, 2, 1)};
    groups.top.pictures = {{red_group.get(), 2}};
    groups.top.filters = {{"tandra.filter.ambient", true}};
    for (const bool plain : {false, true}) {
        groups.plain = plain;
        DrawContext context;
        CoverRecords covers;
        auto encoder = f.encoder();
        SceneDrawOptions options;
        options.services = &services;
        auto picture =
            draw_scene_picture(f.road, covers, encoder.get(), groups, 16, 8, context, options);
        ASSERT_TRUE(picture) << picture.error().text;
        EXPECT_EQ((*picture)->spec.label, "program");
        EXPECT_EQ((*picture)->spec.width, 16u);
        EXPECT_EQ(context.layers_drawn, plain ? 1u : 0u);
        EXPECT_EQ(context.lighting, plain);
        const std::vector<uint8_t> px = read_rgba(f, std::move(encoder), *picture, 16, 8);
        ASSERT_EQ(px.size(), 16u * 8 * 4);
        for (const size_t at : {size_t{0}, size_t{(5 * 16 + 11) * 4}}) {
            EXPECT_EQ(px[at + 0], plain ? 255 : 0);
            EXPECT_EQ(px[at + 2], plain ? 0 : 255);
            EXPECT_EQ(px[at + 3], 255);
        }
    }
    EXPECT_EQ(services.lit_calls, 1);
}

// An item drawn through its own picture: its layer is drawn from the record's picture, which
// covers the whole target (the item's layer itself is see-through here).
TEST(DrawScenePicture, AnItemLayerShowsItsPictureFromTheCanvasLayerState) {
    RoadFixture f;
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    GpuPicture green = f.flat(2, 2, {0, 255, 0, 255});
    auto group = [&](const GpuPicture& p) {
        return std::move(*create_texture_group(f.road.device, f.road.pipelines.tex.get(),
                                               p->view.get(), f.road.pipelines.linear.get()));
    };
    auto red_group = group(red);
    const Uuid canvas{{1}}, item{{2}};
    CanvasLayerState state;
    state[{canvas, item}].layers.push_back(ItemLayerPicture{
        "green", green, std::make_shared<const gpu::Owned<WGPUBindGroup>>(group(green))});

    SceneGroups groups;
    groups.top.layout.layers = {layer_at(0, 0, 2, 1), layer_at(1, 0, 2, 1, 0)};
    groups.top.pictures = {{red_group.get(), 2}, {red_group.get(), 2}};
    groups.top.item_spans.push_back({item, 1, 2, {}, ""});
    DrawContext context;
    CoverRecords covers;
    auto encoder = f.encoder();
    SceneDrawOptions options;
    options.canvas = canvas;
    options.layer_state = &state;
    auto picture =
        draw_scene_picture(f.road, covers, encoder.get(), groups, 16, 8, context, options);
    ASSERT_TRUE(picture) << picture.error().text;
    EXPECT_TRUE(context.seen_items.contains(item));
    const std::vector<uint8_t> px = read_rgba(f, std::move(encoder), *picture, 16, 8);
    ASSERT_EQ(px.size(), 16u * 8 * 4);
    const uint8_t* left = &px[(4 * 16 + 3) * 4];
    const uint8_t* right = &px[(4 * 16 + 12) * 4];
    for (const uint8_t* px_at : {left, right}) {
        EXPECT_EQ(px_at[0], 0);
        EXPECT_EQ(px_at[1], 255);
    }
}

// A nested scene is drawn as its layer list too: its red layer, clipped to the green base over
// its left quarter, shows there only, in the nested picture and so in the program. Drawn in an
// order given with it, whose clipped entry names a mask no group makes, the clipped layer shows
// nowhere.
TEST(DrawScenePicture, ANestedScenesClippedLayerShowsOnlyOverItsBase) {
    struct Case {
        const char* name;
        bool given_order;
        uint8_t red_over_base;
        uint8_t green_over_base;
    };
    const Case cases[] = {
        {"as its layer list", false, 255, 0},
        {"in a given order", true, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadFixture f;
        GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
        GpuPicture green = f.flat(2, 2, {0, 255, 0, 255});
        auto group = [&](const GpuPicture& p) {
            return std::move(*create_texture_group(f.road.device, f.road.pipelines.tex.get(),
                                                   p->view.get(), f.road.pipelines.linear.get()));
        };
        auto red_group = group(red), green_group = group(green);
        const Uuid inner{{7}};
        SceneGroups groups;
        PlacedLayer shows = layer_at(0, 0, 2, 1);
        shows.nested_scene = inner;
        groups.top.layout.layers = {shows};
        groups.top.pictures = {{}};
        SceneGroup nested;
        nested.scene = inner;
        nested.natural_width = 2;
        nested.natural_height = 1;
        nested.layout.layers = {layer_at(0, 0, 0.5, 1), layer_at(0, 0, 2, 1)};
        nested.pictures = {{green_group.get(), 2}, {red_group.get(), 2}};
        if (c.given_order)
            nested.entries = {{0, 0, {}}, {1, 0, 0}};
        else
            nested.clip_groups = {LayerClipGroup{0, 1, 1, 2, 0}};
        groups.nested.push_back(nested);

        DrawContext context;
        CoverRecords covers;
        auto encoder = f.encoder();
        auto picture = draw_scene_picture(f.road, covers, encoder.get(), groups, 16, 8, context);
        ASSERT_TRUE(picture) << picture.error().text;
        const std::vector<uint8_t> rgba = read_rgba(f, std::move(encoder), *picture, 16, 8);
        ASSERT_EQ(rgba.size(), 16u * 8 * 4);
        auto at = [&](uint32_t x, uint32_t y) { return &rgba[(size_t{y} * 16 + x) * 4]; };
        EXPECT_EQ(at(1, 4)[0], c.red_over_base);
        EXPECT_EQ(at(1, 4)[1], c.green_over_base);
        // Beside the base nothing shows.
        EXPECT_EQ(at(12, 4)[0], 0);
        EXPECT_EQ(at(12, 4)[3], 0);
    }
}

}  // namespace
}  // namespace tandra::render
