#pragma once
// A picture run through a filter list outside the filter phase's walk: the list's parameter
// passes, then its shader effects, keeping only the picture the caller gets.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/error.h"
#include "render/passes/filter_chain/filter_passes.h"

namespace tandra::render {

// The shader-effect chain over a picture with the filter list's seed; none: it drew nothing.
using ShaderEffectChain = std::function<Result<std::optional<SizedPicture>>(
    WGPUCommandEncoder, const SizedPicture&, uint64_t seed)>;

// `passes` are the list's parameter passes at the picture's size and scale (none: straight to
// the shader effects with the input). The input is premultiplied, as layer pictures are.
Result<SizedPicture> run_effect_filters(gpu::Device& device, WGPUCommandEncoder encoder,
                                        const FilterPassKit& kit,
                                        std::span<const FilterParams> passes,
                                        const SizedPicture& picture, uint64_t seed,
                                        const ShaderEffectChain& shader_effects = {});

}  // namespace tandra::render
