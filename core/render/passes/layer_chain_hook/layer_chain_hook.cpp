#include "render/passes/layer_chain_hook/layer_chain_hook.h"

#include "render/passes/layer_crops/crop_filter_steps.h"
#include "render/passes/layer_crops/filter_layer_picture.h"

namespace tandra::render {

GeneralFilterChain layer_filter_chain(LayerChainContext& context, std::vector<Filter> filters,
                                      LayerChainMargin margin) {
    return [&context, filters = std::move(filters), margin = std::move(margin)](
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
        const std::vector<CropStep> crops =
            crop_filter_steps(filters, picture.width, picture.height);
        const LayerPictureRequest request{margin.source_type, filters, crops, margin.reach, false};
        LayerPicture drawn = filter_layer_picture(context.renderer, encoder, context.caches,
                                                  request, input, builders);
        FilterChainResult& run = drawn.chain;
        GeneralChainResult out;
        // With a margin the padded picture stands even when no filter drew over it.
        if (drawn.shown && drawn.shown->texture) {
            out.picture =
                SizedPicture{drawn.shown->texture, drawn.shown->width, drawn.shown->height};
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
