#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/layer_quad_program.h"
#include "render/card/shaders/transition_mix_program.h"
#include "render/card/shaders/vertex_pipelines.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::Rgba;

BuiltinPipelines& builtins() {
    static std::optional<BuiltinPipelines> made;
    if (!made) {
        auto b = make_builtin_pipelines(gpu::testing::shared_device());
        if (!b) {
            std::fprintf(stderr, "no built-in pipelines: %s\n", b.error().message.c_str());
            std::abort();
        }
        made.emplace(std::move(*b));
    }
    return *made;
}

TEST(BuiltinPipelines, EveryModulePipelineAndPictureIsMade) {
    BuiltinPipelines& b = builtins();
    for (const auto& quad : b.quads) {
        EXPECT_TRUE(quad);
    }
    for (const auto& quad : b.plain_quads) {
        EXPECT_TRUE(quad);
    }
    for (const auto& quad : b.unclipped_quads) {
        EXPECT_TRUE(quad);
    }
    for (const auto& quad : b.exact_quads) {
        EXPECT_TRUE(quad);
    }
    for (const auto& quad : b.unblended_quads) {
        EXPECT_TRUE(quad);
    }
    for (WGPURenderPipeline pipeline :
         {b.filters.get(), b.aurora.get(), b.visualizer.get(), b.cells.get(), b.dots.get(),
          b.input_overlay.get(), b.fs_y.get(), b.fs_uv.get(), b.fs_yuyv.get(), b.fs_bgrx.get(),
          b.fs_y4.get(), b.fs_uv2.get(), b.fs_y_encoded.get(), b.fs_uv_encoded.get(),
          b.fs_y4_encoded.get(), b.fs_uv2_encoded.get(), b.scale.get(),
          b.fs_mix.get(), b.effects.get(), b.fs_over.get()}) {
        EXPECT_NE(pipeline, nullptr);
    }
    EXPECT_TRUE(b.shader_effects_layout);
    EXPECT_TRUE(b.placeholder_group);
    EXPECT_TRUE(b.white_view);
}

// One layer of a tint over the white picture, blended over a background by each blend mode.
TEST(BuiltinPipelines, EachBlendModeComposesAsItsFactorsSay) {
    gpu::Device& device = gpu::testing::shared_device();
    BuiltinPipelines& b = builtins();
    auto white_group =
        create_texture_group(device, b.tex.get(), b.white_view.get(), b.linear.get());
    ASSERT_TRUE(white_group.has_value()) << white_group.error().message;
    Look look;
    auto looks = gpu::create_buffer(device, "looks", sizeof(Look),
                                    WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);
    ASSERT_TRUE(looks.has_value()) << looks.error().message;
    ASSERT_TRUE(gpu::write_buffer(device, looks->get(), 0,
                                  {reinterpret_cast<const uint8_t*>(&look), sizeof(Look)})
                    .has_value());
    auto looks_group = create_buffer_group(device, b.looks.get(), looks->get());
    ASSERT_TRUE(looks_group.has_value()) << looks_group.error().message;

    const std::array<float, 3> tint{0.9f, 0.5f, 0.2f};  // sRGB
    const WGPUColor under{0.3, 0.6, 0.1, 1.0};          // linear
    for (float opacity : {1.0f, 0.5f, 0.0f}) {
        std::vector<QuadVertex> vertices;
        for (auto [x, y] : {std::pair{-1.0f, 1.0f},
                            {1.0f, 1.0f},
                            {-1.0f, -1.0f},
                            {1.0f, 1.0f},
                            {1.0f, -1.0f},
                            {-1.0f, -1.0f}}) {
            QuadVertex v;
            v.pos = {x, y};
            v.uv = {(x + 1) / 2, (1 - y) / 2};
            v.color = {tint[0], tint[1], tint[2], opacity};
            v.premul = 1;
            vertices.push_back(v);
        }
        auto buffer =
            gpu::create_buffer(device, "quad vertices", vertices.size() * sizeof(QuadVertex),
                               WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst);
        ASSERT_TRUE(buffer.has_value()) << buffer.error().message;
        ASSERT_TRUE(gpu::write_buffer(device, buffer->get(), 0,
                                      {reinterpret_cast<const uint8_t*>(vertices.data()),
                                       vertices.size() * sizeof(QuadVertex)})
                        .has_value());
        for (size_t at = 0; at < 2 * layer_blend_count; ++at) {
            // Both programs: with effects, and the plain one for quads without blur or look.
            const size_t mode = at % layer_blend_count;
            const bool plain = at >= layer_blend_count;
            SCOPED_TRACE("blend mode " + std::to_string(mode) + ", opacity " +
                         std::to_string(opacity) + (plain ? ", plain" : ""));
            auto target = testing::render_target(device, 4, 4, WGPUTextureFormat_RGBA8UnormSrgb);
            ASSERT_TRUE(target.has_value()) << target.error().message;
            WGPUBindGroup bound[] = {white_group->get(), looks_group->get(),
                                     b.placeholder_group.get()};
            auto drawn =
                draw_vertices(device, (plain ? b.plain_quads : b.quads)[mode].get(), bound,
                              buffer->get(),
                              static_cast<uint32_t>(vertices.size()), target->get(), under);
            ASSERT_TRUE(drawn.has_value()) << drawn.error().message;
            auto picture = gpu::read_texture(device, target->get());
            ASSERT_TRUE(picture.has_value()) << picture.error().message;

            double sa = opacity;
            std::array<double, 3> s{};
            const std::array<double, 3> d{under.r, under.g, under.b};
            for (int k = 0; k < 3; ++k) {
                s[k] = testing::srgb_decode(tint[k]) * sa;
            }
            Rgba want{0, 0, 0, sa + under.a * (1 - sa)};
            for (int k = 0; k < 3; ++k) {
                double c = 0;
                switch (static_cast<LayerBlend>(mode)) {
                    case LayerBlend::normal:
                        c = s[k] + d[k] * (1 - sa);
                        break;
                    case LayerBlend::additive:
                        c = s[k] + d[k];
                        break;
                    case LayerBlend::subtract:
                        c = d[k] - s[k];
                        break;
                    case LayerBlend::screen:
                        c = s[k] + d[k] * (1 - s[k]);
                        break;
                    case LayerBlend::multiply:
                        c = s[k] * d[k] + d[k] * (1 - sa);
                        break;
                    case LayerBlend::lighten:
                        c = std::max(s[k], d[k]);
                        break;
                    case LayerBlend::darken:
                        c = std::min(s[k], d[k]);
                        break;
                }
                want[k] = std::clamp(c, 0.0, 1.0);
            }
            testing::expect_srgb_pixel(*picture, 2, 1, want, 2);
        }
    }
}

// Sampling the placeholder gives transparent black and sampling "white" opaque white.
TEST(BuiltinPipelines, ThePlaceholderIsTransparentAndWhiteIsOpaqueWhite) {
    gpu::Device& device = gpu::testing::shared_device();
    BuiltinPipelines& b = builtins();
    auto white_group =
        create_texture_group(device, b.tex.get(), b.white_view.get(), b.linear.get());
    ASSERT_TRUE(white_group.has_value()) << white_group.error().message;
    for (float t : {0.0f, 1.0f}) {
        TransitionMix mix;
        mix.a = {static_cast<float>(MixKind::Cut), t, 0, 0};
        auto uniforms = testing::uniform_buffer(device, mix);
        ASSERT_TRUE(uniforms.has_value()) << uniforms.error().message;
        auto params = create_buffer_group(device, b.filter_params.get(), uniforms->get());
        ASSERT_TRUE(params.has_value()) << params.error().message;
        auto target = testing::render_target(device, 2, 2, WGPUTextureFormat_RGBA8UnormSrgb);
        ASSERT_TRUE(target.has_value()) << target.error().message;
        WGPUBindGroup bound[] = {b.placeholder_group.get(), white_group->get(),
                                 b.placeholder_group.get(), params->get()};
        ASSERT_TRUE(draw_full_screen(device, b.fs_mix.get(), bound, target->get(),
                                     WGPUColor{0.5, 0.5, 0.5, 0.5})
                        .has_value());
        auto picture = gpu::read_texture(device, target->get());
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        const uint8_t* p = picture->pixel(1, 1);
        const int want = t < 1 ? 0 : 255;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(p[k], want) << "t " << t << ", channel " << k;
        }
    }
}

}  // namespace
}  // namespace tandra::render
