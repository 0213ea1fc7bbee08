#include "render/card/shaders/builtin_pipelines.h"

#include <string>

#include "gpu/shader.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/filter_program.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/generated_looks_program.h"
#include "render/card/shaders/layer_quad_program.h"
#include "render/card/shaders/led_text_program.h"
#include "render/card/shaders/picture_conversion_program.h"
#include "render/card/shaders/scale_program.h"
#include "render/card/shaders/transition_effects_program.h"
#include "render/card/shaders/transition_mix_program.h"
#include "render/card/shaders/vertex_pipelines.h"

namespace tandra::render {

using gpu::Device;
using gpu::Owned;

WGPUBlendState blend_state(LayerBlend blend) {
    const WGPUBlendComponent over{WGPUBlendOperation_Add, WGPUBlendFactor_One,
                                  WGPUBlendFactor_OneMinusSrcAlpha};
    WGPUBlendComponent colour = over;
    switch (blend) {
        case LayerBlend::normal:
            break;
        case LayerBlend::additive:
            colour = {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_One};
            break;
        case LayerBlend::subtract:
            colour = {WGPUBlendOperation_ReverseSubtract, WGPUBlendFactor_One, WGPUBlendFactor_One};
            break;
        case LayerBlend::screen:
            colour = {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrc};
            break;
        case LayerBlend::multiply:
            colour = {WGPUBlendOperation_Add, WGPUBlendFactor_Dst,
                      WGPUBlendFactor_OneMinusSrcAlpha};
            break;
        case LayerBlend::lighten:
            colour = {WGPUBlendOperation_Max, WGPUBlendFactor_One, WGPUBlendFactor_One};
            break;
        case LayerBlend::darken:
            colour = {WGPUBlendOperation_Min, WGPUBlendFactor_One, WGPUBlendFactor_One};
            break;
    }
    return {colour, over};
}

namespace {

Result<Owned<WGPUShaderModule>> compile(Device& device, std::string_view label,
                                        std::string_view code) {
    return std::move(TRY(gpu::compile_wgsl(device, label, code)).module);
}

std::string text_of(const BuiltinSteps& steps, std::string_view label, std::string text) {
    return steps.module_text ? steps.module_text(label, std::move(text)) : text;
}

Result<Owned<WGPURenderPipeline>> full_screen(Device& device, std::string_view label,
                                              WGPUShaderModule shader, std::string_view entry,
                                              WGPUPipelineLayout layout, uint32_t format,
                                              std::optional<WGPUBlendState> blend = {}) {
    return create_full_screen_pipeline(device, {label, shader, entry, layout, format, blend});
}

constexpr uint32_t srgb = WGPUTextureFormat_RGBA8UnormSrgb;

}  // namespace

Result<BuiltinPipelines> make_builtin_pipelines(Device& device, const BuiltinSteps& steps) {
    auto module = [&](std::string_view label, std::string_view code) {
        return compile(device, label, text_of(steps, label, std::string(code)));
    };
    BuiltinPipelines b;
    b.quads_module = TRY(module("quads", layer_quad_wgsl()));
    b.tex = TRY(create_texture_group_layout(device));
    b.looks = TRY(create_storage_group_layout(device));
    {
        WGPUBindGroupLayout groups[] = {b.tex.get(), b.looks.get(), b.tex.get()};
        b.quads_layout = TRY(create_pipeline_layout(device, "quads", groups));
    }
    for (size_t i = 0; i < layer_blend_count; ++i) {
        b.quads[i] = TRY(create_quad_pipeline(device, b.quads_module.get(), b.quads_layout.get(),
                                              srgb, blend_state(static_cast<LayerBlend>(i))));
    }
    b.plain_quads_module = TRY(module("quads plain", layer_quad_wgsl(false)));
    for (size_t i = 0; i < layer_blend_count; ++i) {
        b.plain_quads[i] =
            TRY(create_quad_pipeline(device, b.plain_quads_module.get(), b.quads_layout.get(),
                                     srgb, blend_state(static_cast<LayerBlend>(i))));
    }
    b.unclipped_quads_module =
        TRY(module("quads unclipped", layer_quad_wgsl(false, QuadReads::unclipped)));
    b.exact_quads_module =
        TRY(module("quads exact", layer_quad_wgsl(false, QuadReads::texel_for_texel)));
    for (size_t i = 0; i < layer_blend_count; ++i) {
        const WGPUBlendState blend = blend_state(static_cast<LayerBlend>(i));
        b.unclipped_quads[i] = TRY(create_quad_pipeline(device, b.unclipped_quads_module.get(),
                                                        b.quads_layout.get(), srgb, blend));
        b.exact_quads[i] = TRY(create_quad_pipeline(device, b.exact_quads_module.get(),
                                                    b.quads_layout.get(), srgb, blend));
    }
    b.unblended_quads[0] = TRY(create_quad_pipeline(device, b.unclipped_quads_module.get(),
                                                    b.quads_layout.get(), srgb, std::nullopt));
    b.unblended_quads[1] = TRY(create_quad_pipeline(device, b.exact_quads_module.get(),
                                                    b.quads_layout.get(), srgb, std::nullopt));

    b.filters_module = TRY(module("filters", filter_wgsl()));
    b.filter_params = TRY(create_uniform_group_layout(device));
    {
        WGPUBindGroupLayout filters[] = {b.tex.get(), b.filter_params.get(), b.tex.get(),
                                         b.tex.get()};
        b.filters_layout = TRY(create_pipeline_layout(device, "filters", filters));
        WGPUBindGroupLayout effects[] = {b.tex.get(), b.filter_params.get(), b.tex.get()};
        b.shader_effects_layout = TRY(create_pipeline_layout(device, "shader effects", effects));
    }
    b.filters = TRY(
        full_screen(device, "filters", b.filters_module.get(), "fs", b.filters_layout.get(), srgb));

    WGPUBindGroupLayout params_only[] = {b.filter_params.get()};
    b.aurora_module = TRY(module("aurora", aurora_wgsl()));
    b.aurora_layout = TRY(create_pipeline_layout(device, "aurora", params_only));
    b.aurora = TRY(
        full_screen(device, "aurora", b.aurora_module.get(), "fs", b.aurora_layout.get(), srgb));
    b.visualizer_module = TRY(module("visualizer", visualizer_wgsl()));
    b.visualizer_layout = TRY(create_pipeline_layout(device, "visualizer", params_only));
    b.visualizer = TRY(full_screen(device, "visualizer", b.visualizer_module.get(), "fs",
                                   b.visualizer_layout.get(), srgb));
    b.led_module = TRY(module("led text", led_text_wgsl()));
    {
        WGPUBindGroupLayout groups[] = {b.tex.get(), b.filter_params.get()};
        b.led_layout = TRY(create_pipeline_layout(device, "led text", groups));
    }
    b.cells =
        TRY(full_screen(device, "cells", b.led_module.get(), "cells", b.led_layout.get(), srgb));
    b.dots = TRY(full_screen(device, "dots", b.led_module.get(), "dots", b.led_layout.get(), srgb));
    WGPUBindGroupLayout tex_only[] = {b.tex.get()};
    b.overlay_module = TRY(module("input overlay", input_overlay_wgsl()));
    b.overlay_layout = TRY(create_pipeline_layout(device, "input overlay", tex_only));
    b.input_overlay = TRY(create_overlay_pipeline(
        device, b.overlay_module.get(), b.overlay_layout.get(), srgb, premultiplied_over));
    if (steps.after_input_overlay) {
        TRY(steps.after_input_overlay(device));
    }

    b.nv12_module = TRY(module("nv12", picture_conversion_wgsl()));
    b.nv12_layout = TRY(create_pipeline_layout(device, "nv12", tex_only));
    b.fs_y = TRY(full_screen(device, "fs_y", b.nv12_module.get(), "fs_y", b.nv12_layout.get(),
                             WGPUTextureFormat_R8Unorm));
    b.fs_uv = TRY(full_screen(device, "fs_uv", b.nv12_module.get(), "fs_uv", b.nv12_layout.get(),
                              WGPUTextureFormat_RG8Unorm));
    b.fs_yuyv = TRY(full_screen(device, "fs_yuyv", b.nv12_module.get(), "fs_yuyv",
                                b.nv12_layout.get(), WGPUTextureFormat_RGBA8Unorm));
    b.fs_bgrx = TRY(full_screen(device, "fs_bgrx", b.nv12_module.get(), "fs_bgrx",
                                b.nv12_layout.get(), WGPUTextureFormat_RGBA8Unorm));
    b.fs_y4 = TRY(full_screen(device, "fs_y4", b.nv12_module.get(), "fs_y4", b.nv12_layout.get(),
                              WGPUTextureFormat_RGBA8Unorm));
    b.fs_uv2 = TRY(full_screen(device, "fs_uv2", b.nv12_module.get(), "fs_uv2",
                               b.nv12_layout.get(), WGPUTextureFormat_RGBA8Unorm));
    b.nv12_encoded_module = TRY(module("nv12 encoded", picture_conversion_wgsl(true)));
    b.fs_y_encoded = TRY(full_screen(device, "fs_y encoded", b.nv12_encoded_module.get(), "fs_y",
                                     b.nv12_layout.get(), WGPUTextureFormat_R8Unorm));
    b.fs_uv_encoded = TRY(full_screen(device, "fs_uv encoded", b.nv12_encoded_module.get(),
                                      "fs_uv", b.nv12_layout.get(), WGPUTextureFormat_RG8Unorm));
    b.fs_y4_encoded = TRY(full_screen(device, "fs_y4 encoded", b.nv12_encoded_module.get(),
                                      "fs_y4", b.nv12_layout.get(), WGPUTextureFormat_RGBA8Unorm));
    b.fs_uv2_encoded =
        TRY(full_screen(device, "fs_uv2 encoded", b.nv12_encoded_module.get(), "fs_uv2",
                        b.nv12_layout.get(), WGPUTextureFormat_RGBA8Unorm));

    b.transitions_module = TRY(module("transitions", transition_mix_wgsl()));
    {
        WGPUBindGroupLayout groups[] = {b.tex.get(), b.tex.get(), b.tex.get(),
                                        b.filter_params.get()};
        b.transitions_layout = TRY(create_pipeline_layout(device, "transitions", groups));
    }
    b.fs_mix = TRY(full_screen(device, "fs_mix", b.transitions_module.get(), "fs_mix",
                               b.transitions_layout.get(), srgb));
    {
        std::string effects = text_of(steps, "effects", transition_effects_wgsl());
        if (steps.effects) {
            b.effects = TRY(steps.effects(device, b.transitions_layout.get(), effects, "effects"));
        } else {
            auto effects_module = TRY(compile(device, "effects", effects));
            b.effects = TRY(full_screen(device, "effects", effects_module.get(), "fs",
                                        b.transitions_layout.get(), srgb));
        }
    }
    b.fs_over = TRY(full_screen(device, "fs_over", b.transitions_module.get(), "fs_over",
                                b.transitions_layout.get(), srgb, premultiplied_over));

    b.scale_module = TRY(module("scale", scale_wgsl()));
    b.scale_layout = TRY(create_pipeline_layout(device, "scale", tex_only));
    b.scale = TRY(
        full_screen(device, "scale", b.scale_module.get(), "fs", b.scale_layout.get(), srgb));

    b.linear = TRY(create_linear_sampler(device));
    const gpu::Procs& procs = device.procs();
    b.placeholder = TRY(
        gpu::create_texture(device, "placeholder", 1, 1, srgb, WGPUTextureUsage_TextureBinding));
    b.placeholder_view =
        Owned(procs.TextureCreateView(b.placeholder.get(), nullptr), procs.TextureViewRelease);
    b.placeholder_group =
        TRY(create_texture_group(device, b.tex.get(), b.placeholder_view.get(), b.linear.get()));
    b.white = TRY(gpu::create_texture(device, "white", 1, 1, srgb,
                                      WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst));
    const uint8_t white_texel[] = {0xFF, 0xFF, 0xFF, 0xFF};
    TRY(gpu::write_texture(device, b.white.get(), white_texel, 4));
    b.white_view = Owned(procs.TextureCreateView(b.white.get(), nullptr), procs.TextureViewRelease);
    return b;
}

}  // namespace tandra::render
