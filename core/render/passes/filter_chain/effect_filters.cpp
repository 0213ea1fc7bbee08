#include "render/passes/filter_chain/effect_filters.h"

namespace tandra::render {

Result<SizedPicture> run_effect_filters(gpu::Device& device, WGPUCommandEncoder encoder,
                                        const FilterPassKit& kit,
                                        std::span<const FilterParams> passes,
                                        const SizedPicture& picture, uint64_t seed,
                                        const ShaderEffectChain& shader_effects) {
    std::optional<SizedPicture> passed =
        TRY(run_filter_passes(device, encoder, kit, picture, 1, passes));
    const SizedPicture& input = passed ? *passed : picture;
    if (shader_effects) {
        if (auto chained = TRY(shader_effects(encoder, input, seed))) {
            return *chained;  // the picture of the passes, when any, is released here
        }
    }
    return input;
}

}  // namespace tandra::render
