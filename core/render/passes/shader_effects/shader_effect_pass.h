#pragma once
// One pass of a shader effect's own pipeline over the current picture into a new target
// ("shader effect"), recorded into the frame's encoder; and the chain's hook that runs it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/passes/effect_pipelines/effect_pipelines.h"
#include "render/passes/layer_filters/apply_layer_filters.h"

namespace tandra::render {

// Group 0 and 2 the picture, group 1 the block ("shader effect params"; a refused upload binds
// zeros). Never fails.
PassOutput shader_effect_pass(PassRenderer& renderer, WGPUCommandEncoder encoder,
                              WGPURenderPipeline pipeline, WGPUBindGroup picture,
                              std::span<const uint8_t> uniforms, uint32_t width, uint32_t height);

// The effect a filter names: its complete program text and the slots of its declared
// parameters from the filter's settings at the frame's time (a running fade of one shows).
struct ResolvedEffect {
    std::string source;
    std::vector<std::array<float, 4>> slots;
};
using EffectResolver =
    std::function<std::optional<ResolvedEffect>(const Filter&, int64_t frame_ms)>;

struct ShaderEffectRunner {
    PassRenderer& renderer;
    WGPUCommandEncoder encoder = nullptr;
    LayerFilterCaches& caches;   // the clocks, and the frame number
    EffectPipelines& pipelines;  // kept by text, bounded
    EffectPipelineCompiler compile;
    EffectResolver resolve;  // none: no usable shader, skipped this frame
    int64_t now_ms = 0;      // the renderer clock for the frame
};

// The chain's shader-effect hook over `runner` (which must outlive it).
std::function<std::optional<PassOutput>(const Filter&, WGPUBindGroup, uint32_t, uint32_t, float,
                                        const InnerRect&)>
shader_effect_hook(ShaderEffectRunner& runner);

}  // namespace tandra::render
