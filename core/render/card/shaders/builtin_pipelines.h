#pragma once
// The renderer's fixed set of modules, bind-group layouts, pipeline layouts and pipelines, the
// "linear" sampler and the two 1 x 1 pictures, made once on the renderer's device. Every one is
// made inside an error scope, and the first that the library refuses fails the whole with a text
// that names it ("shader quads:12:3: ...", "pipeline fs_mix: ...").

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::render {

// The layer blend modes of the project model, in the order of the quad pipeline list.
enum class LayerBlend : uint8_t { normal, additive, subtract, screen, multiply, lighten, darken };
inline constexpr size_t layer_blend_count = 7;

// Alpha is premultiplied-over in every mode; the modes differ in colour only.
WGPUBlendState blend_state(LayerBlend blend);

struct BuiltinPipelines {
    gpu::Owned<WGPUShaderModule> quads_module;
    gpu::Owned<WGPUBindGroupLayout> tex;
    gpu::Owned<WGPUBindGroupLayout> looks;
    gpu::Owned<WGPUPipelineLayout> quads_layout;
    std::array<gpu::Owned<WGPURenderPipeline>, layer_blend_count> quads;  // by LayerBlend
    // The same for quads without blur or look ("quads plain": the program without effects).
    gpu::Owned<WGPUShaderModule> plain_quads_module;
    std::array<gpu::Owned<WGPURenderPipeline>, layer_blend_count> plain_quads;
    // The plain program for quads without a clipping mask ("quads unclipped"), and for those
    // drawn texel for texel ("quads exact": each pixel reads its texel instead of filtering).
    gpu::Owned<WGPUShaderModule> unclipped_quads_module;
    std::array<gpu::Owned<WGPURenderPipeline>, layer_blend_count> unclipped_quads;
    gpu::Owned<WGPUShaderModule> exact_quads_module;
    std::array<gpu::Owned<WGPURenderPipeline>, layer_blend_count> exact_quads;
    // Blending off, for unclipped plain quads that paint every pixel they cover opaque in the
    // normal mode (what the blend would give): [0] the unclipped program, [1] the exact one.
    std::array<gpu::Owned<WGPURenderPipeline>, 2> unblended_quads;

    gpu::Owned<WGPUShaderModule> filters_module;
    gpu::Owned<WGPUBindGroupLayout> filter_params;
    gpu::Owned<WGPUPipelineLayout> filters_layout;
    // Kept for the pipelines user shader effects compile into.
    gpu::Owned<WGPUPipelineLayout> shader_effects_layout;
    gpu::Owned<WGPURenderPipeline> filters;

    gpu::Owned<WGPUShaderModule> aurora_module;
    gpu::Owned<WGPUPipelineLayout> aurora_layout;
    gpu::Owned<WGPURenderPipeline> aurora;
    gpu::Owned<WGPUShaderModule> visualizer_module;
    gpu::Owned<WGPUPipelineLayout> visualizer_layout;
    gpu::Owned<WGPURenderPipeline> visualizer;
    gpu::Owned<WGPUShaderModule> led_module;
    gpu::Owned<WGPUPipelineLayout> led_layout;
    gpu::Owned<WGPURenderPipeline> cells;
    gpu::Owned<WGPURenderPipeline> dots;
    gpu::Owned<WGPUShaderModule> overlay_module;
    gpu::Owned<WGPUPipelineLayout> overlay_layout;
    gpu::Owned<WGPURenderPipeline> input_overlay;

    gpu::Owned<WGPUShaderModule> nv12_module;
    gpu::Owned<WGPUPipelineLayout> nv12_layout;
    gpu::Owned<WGPURenderPipeline> fs_y;
    gpu::Owned<WGPURenderPipeline> fs_uv;
    gpu::Owned<WGPURenderPipeline> fs_yuyv;
    gpu::Owned<WGPURenderPipeline> fs_bgrx;
    // The NV12 planes packed four bytes an RGBA8 texel, for frames a multiple of 4 wide.
    gpu::Owned<WGPURenderPipeline> fs_y4;
    gpu::Owned<WGPURenderPipeline> fs_uv2;
    // The NV12 planes from a plain RGBA8 copy of the frame's sRGB bytes ("nv12 encoded"), as
    // they are and packed.
    gpu::Owned<WGPUShaderModule> nv12_encoded_module;
    gpu::Owned<WGPURenderPipeline> fs_y_encoded;
    gpu::Owned<WGPURenderPipeline> fs_uv_encoded;
    gpu::Owned<WGPURenderPipeline> fs_y4_encoded;
    gpu::Owned<WGPURenderPipeline> fs_uv2_encoded;

    gpu::Owned<WGPUShaderModule> transitions_module;
    gpu::Owned<WGPUPipelineLayout> transitions_layout;
    gpu::Owned<WGPURenderPipeline> fs_mix;
    gpu::Owned<WGPURenderPipeline> effects;  // its module is not kept
    gpu::Owned<WGPURenderPipeline> fs_over;

    // One picture resampled over the whole target ("scale").
    gpu::Owned<WGPUShaderModule> scale_module;
    gpu::Owned<WGPUPipelineLayout> scale_layout;
    gpu::Owned<WGPURenderPipeline> scale;

    gpu::Owned<WGPUSampler> linear;
    // 1 x 1, transparent black, for sampling only; with a group against "tex".
    gpu::Owned<WGPUTexture> placeholder;
    gpu::Owned<WGPUTextureView> placeholder_view;
    gpu::Owned<WGPUBindGroup> placeholder_group;
    // 1 x 1, opaque white.
    gpu::Owned<WGPUTexture> white;
    gpu::Owned<WGPUTextureView> white_view;
};

// What other components make at their place in the order, and the texts compiled.
struct BuiltinSteps {
    // Runs after the input overlay, before "nv12": the renderer makes its YUV upload converter
    // there. None: nothing.
    std::function<Result<void>(gpu::Device&)> after_input_overlay;
    // Makes the "effects" pipeline from the "transitions" layout, the joined effects text and the
    // label "effects". None: a full-screen pipeline of the same description made here.
    std::function<Result<gpu::Owned<WGPURenderPipeline>>(gpu::Device&, WGPUPipelineLayout,
                                                         std::string_view, std::string_view)>
        effects;
    // Given a module's label and its built-in text, gives the text to compile. None: the text as
    // it is. (Tests break one module through it.)
    std::function<std::string(std::string_view label, std::string text)> module_text;
};

// Makes everything in the order the renderer creates it.
Result<BuiltinPipelines> make_builtin_pipelines(gpu::Device& device,
                                                const BuiltinSteps& steps = {});

}  // namespace tandra::render
