#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/full_screen_vertex_wgsl.h"
#include "render/composition/scenes/draw_scene_picture.h"
#include "render/composition/scenes/layer_pack_transitions.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

PlacedLayer layer_at(double x0, double y0, double x1, double y1) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0, y0}, LayoutPoint{x1, y0}, LayoutPoint{x1, y1},
                     LayoutPoint{x0, y1}};
    return layer;
}

TEST(LayerPackTransitions, ALayersPictureHasItsSizeOnScreenWithinTheLimits) {
    struct Case {
        PlacedLayer layer;
        uint32_t height_px, device_side;
        PixelSize size;
    };
    PlacedLayer turned;  // a quarter turn: 3-4-5 edges
    turned.corners = {LayoutPoint{0, 0}, LayoutPoint{0.3, 0.4}, LayoutPoint{-0.1, 0.7},
                      LayoutPoint{-0.4, 0.3}};
    const Case cases[] = {
        {layer_at(0, 0, 1, 0.5), 100, 8192, {100, 50}},
        {layer_at(0, 0, 0.025, 0.015), 100, 8192, {3, 2}},  // 2.5 rounds away from zero
        {layer_at(0, 0, 50, 1), 100, 8192, {4096, 100}},    // 5000 on screen
        {layer_at(0, 0, 50, 1), 100, 2048, {2048, 100}},
        {layer_at(0, 0, 0.001, 0), 100, 8192, {1, 1}},
        {turned, 100, 8192, {50, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer_transition_size(c.layer, c.height_px, c.device_side), c.size);
    }
}

std::vector<float> floats_of(const std::vector<uint8_t>& bytes) {
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

TEST(LayerPackTransitions, TheBlockCarriesSizeProgressAlphasRectAndParameters) {
    struct Case {
        uint32_t input_alpha;
        bool opaque_second;
        std::vector<std::array<float, 4>> params;
        std::vector<float> floats;
    };
    const std::array<float, 4> rect{0.25f, 0, 0.75f, 1};
    const Case cases[] = {
        {0, false, {}, {4, 2, 0.25f, 0.5f, 0, 0.5f, 0, 1, 0.25f, 0, 0.75f, 1, 0, 0, 0, 0}},
        {1, true, {{1, 2, 3, 4}, {5, 6, 7, 8}}, {4,     2, 0.25f, 0.5f, 0, 0.5f, 1, 2, 0.25f, 0,
                                                 0.75f, 1, 1,     2,    3, 4,    5, 6, 7,     8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floats_of(layer_transition_block({4, 2}, 0.5, c.input_alpha, c.opaque_second,
                                                   rect, c.params)),
                  c.floats);
    }
}

// A pack transition that fades its first picture in: colour x progress, premultiplied. Its
// groups are those of the studio's shader layout that every pack shader is compiled for: the
// picture, the block, the second picture.
constexpr std::string_view pack_head = R"(
struct Block { a: vec4f, b: vec4f, c: vec4f, p: vec4f, }
@group(0) @binding(0) var tex_a: texture_2d<f32>;
@group(0) @binding(1) var samp_a: sampler;
@group(1) @binding(0) var<uniform> m: Block;
@group(2) @binding(0) var tex_b: texture_2d<f32>;
@group(2) @binding(1) var samp_b: sampler;
)";
constexpr std::string_view pack_tail = R"(
@fragment fn fade_in(v: VsOut) -> @location(0) vec4f {
    return textureSampleLevel(tex_a, samp_a, v.uv, 0.0) * m.b.y;
}
)";
constexpr std::string_view pack_code = joined_text<pack_head, full_screen_vertex_wgsl, pack_tail>;

struct FadeIn : PackTransitions {
    WGPURenderPipeline pipeline = nullptr;
    std::vector<std::string> asked;
    std::optional<PackTransition> find(std::string_view id) override {
        asked.emplace_back(id);
        if (id == "fade") {
            return PackTransition{pipeline, {}};
        }
        return std::nullopt;
    }
};

struct PackServices : SceneServices {
    PackTransitions* packs = nullptr;
    PackTransitions* pack_transitions() override { return packs; }
};

int to_srgb_byte(double linear) {
    const double s =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

// Red over a black layer, half-way through its fade-in (an unknown pack falls back to "fade").
// The transition's picture has the layer's own size and stands for the layer in its quad only:
// laid on once, never over the rest of the target.
TEST(LayerPackTransitions, ALayerHalfWayThroughItsTransitionIsDrawnFromItsPassPicture) {
    RoadFixture f;
    auto module = gpu::compile_wgsl(f.road.device, "pack", pack_code);
    ASSERT_TRUE(module) << module.error().message;
    auto pipeline =
        create_full_screen_pipeline(f.road.device, {"fade_in",
                                                    module->module.get(),
                                                    "fade_in",
                                                    f.road.pipelines.shader_effects_layout.get(),
                                                    WGPUTextureFormat_RGBA8UnormSrgb,
                                                    {}});
    ASSERT_TRUE(pipeline) << pipeline.error().message;

    GpuPicture black = f.flat(2, 2, {0, 0, 0, 255});
    GpuPicture red = f.flat(2, 2, {255, 0, 0, 255});
    auto group = [&](const GpuPicture& p) {
        return std::move(*create_texture_group(f.road.device, f.road.pipelines.tex.get(),
                                               p->view.get(), f.road.pipelines.linear.get()));
    };
    auto black_group = group(black), red_group = group(red);
    struct Case {
        const char* what;
        PlacedLayer red_layer;
        uint32_t probe_x;  // on row 4 of the 16 x 8 target
        int with_packs;    // red, as an sRGB byte
        int without;
    };
    const Case cases[] = {
        {"over the whole canvas", layer_at(0, 0, 2, 1), 8, to_srgb_byte(0.5), 255},
        {"on the left half, inside", layer_at(0, 0, 1, 1), 4, to_srgb_byte(0.5), 255},
        {"on the left half, beside it", layer_at(0, 0, 1, 1), 12, 0, 0},
    };
    for (const Case& c : cases) {
        for (const bool with_packs : {true, false}) {
            FadeIn fade;
            fade.pipeline = pipeline->get();
            PackServices services;
            services.packs = &fade;
            SceneGroups groups;
            groups.top.layout.layers = {layer_at(0, 0, 2, 1), c.red_layer};
            groups.top.pictures = {{black_group.get(), 2}, {red_group.get(), 2}};
            groups.top.layer_transitions.push_back({"sparkle", 1, 2, {}, 0.5, false});
            DrawContext context;
            CoverRecords covers;
            auto encoder = f.encoder();
            SceneDrawOptions options;
            options.services = with_packs ? &services : nullptr;
            auto picture =
                draw_scene_picture(f.road, covers, encoder.get(), groups, 16, 8, context, options);
            ASSERT_TRUE(picture) << picture.error().text;
            FrameOutputRequest request;
            request.rgba = true;
            auto outputs = deliver_frame_and_wait(f.road, std::move(encoder), *picture, {}, 16, 8,
                                                  request, FrameClock::now());
            ASSERT_TRUE(outputs) << outputs.error().text;
            const uint8_t* px = &(*outputs->rgba)[(4 * 16 + c.probe_x) * 4];
            // Without pack transitions the run leaves its layer as it is.
            EXPECT_NEAR(px[0], with_packs ? c.with_packs : c.without, 3) << c.what << with_packs;
            EXPECT_EQ(px[1], 0) << c.what;
            EXPECT_EQ(px[3], 255) << c.what;
            if (with_packs) {
                EXPECT_EQ(fade.asked, (std::vector<std::string>{"sparkle", "fade"})) << c.what;
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
