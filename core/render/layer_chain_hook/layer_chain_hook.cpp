#include "render/layer_chain_hook/layer_chain_hook.h"

namespace tandra::render {

GeneralFilterChain layer_filter_chain(LayerChainContext& context, std::vector<Filter> filters) {
    return [&context, filters = std::move(filters)](
               WGPUCommandEncoder encoder, const SizedPicture& picture, uint32_t alpha_mode,
               const std::optional<AutoKey>& auto_key, uint64_t seed,
               uint32_t) -> Result<GeneralChainResult> {
        gpu::Owned<WGPUBindGroup> group =
            texture_bind_group(context.renderer, picture.picture.get());
        LayerFilterBuilders builders = context.builders;
        if (context.shader_effects != nullptr) {
            context.shader_effects->encoder = encoder;
            builders.shader_effect = shader_effect_hook(*context.shader_effects);
        }
        if (context.plain_params) {
            builders.plain = [&context, &auto_key](const Filter& f, uint32_t w, uint32_t h,
                                                   float alpha) {
                return context.plain_params(f, w, h, alpha, auto_key);
            };
        }
        const LayerFilterInput input{
            group.get(), picture.width, picture.height, static_cast<float>(alpha_mode), 0, seed};
        FilterChainResult run = apply_layer_filters(context.renderer, encoder, context.caches,
                                                    filters, input, builders);
        GeneralChainResult out;
        if (run.current && run.current->texture) {
            out.picture =
                SizedPicture{run.current->texture, run.current->width, run.current->height};
        }
        for (const FrozenFrame& frozen : run.frozen) {
            out.states.push_back({frozen.filter, frozen.picture.texture});
        }
        keep_frozen_frames(context.caches, std::move(run.frozen));
        context.statuses = std::move(run.statuses);
        return out;
    };
}

}  // namespace tandra::render
