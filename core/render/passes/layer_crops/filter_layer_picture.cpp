#include "render/passes/layer_crops/filter_layer_picture.h"

#include <vector>

#include "render/passes/layer_filters/filter_handling.h"

namespace tandra::render {

std::optional<PassOutput> crop_steps(PassRenderer& renderer, WGPUCommandEncoder encoder,
                                     std::span<const CropStep> steps, WGPUBindGroup input,
                                     uint32_t width, uint32_t height, float alpha) {
    std::optional<PassOutput> current;
    for (const CropStep& step : steps) {
        WGPUBindGroup reading = current ? current->bind_group() : input;
        const uint32_t w = current ? current->width : width;
        const uint32_t h = current ? current->height : height;
        const float a = current ? 1.0f : alpha;
        current = filter_pass(renderer, encoder, reading, nullptr, nullptr,
                              crop_params(step, w, h, a), step.width, step.height);
    }
    return current;
}

LayerPicture filter_layer_picture(PassRenderer& renderer, WGPUCommandEncoder encoder,
                                  LayerFilterCaches& caches, const LayerPictureRequest& request,
                                  const LayerFilterInput& input,
                                  const LayerFilterBuilders& builders) {
    LayerPicture out;
    LayerFilterInput in = input;
    in.inset = 0;
    std::optional<PassOutput> cropped = crop_steps(renderer, encoder, request.crops, input.picture,
                                                   input.width, input.height, input.alpha);
    if (cropped) {
        in.picture = cropped->bind_group();
        in.width = cropped->width;
        in.height = cropped->height;
        in.alpha = 1;
    }
    const float margin = layer_margin(request.source_type, request.filters_reach);
    const PadPlan pad = pad_plan(margin, in.width, in.height, in.alpha);
    if (pad.border == 0) {
        out.chain = apply_layer_filters(renderer, encoder, caches, request.filters, in, builders);
        out.shown = out.chain.current ? out.chain.current : cropped;
        return out;
    }
    PassOutput padded = filter_pass(renderer, encoder, in.picture, nullptr, nullptr, pad.params,
                                    pad.width, pad.height);
    out.border = pad.border;
    LayerFilterInput padded_in{padded.bind_group(), pad.width, pad.height, 1,
                               static_cast<float>(pad.border), in.layer_key};
    out.chain =
        apply_layer_filters(renderer, encoder, caches, request.filters, padded_in, builders);
    out.shown = out.chain.current ? out.chain.current : padded;
    if (request.want_second) {
        std::vector<Filter> kept;
        for (const Filter& f : request.filters) {
            const bool outer = (f.type_id == "tandra.filter.glow" ||
                                f.type_id == "tandra.filter.shadow") &&
                               !glow_shadow_placement(f.type_id, f.props);
            if (!outer) {
                kept.push_back(f);
            }
        }
        FilterChainResult second =
            apply_layer_filters(renderer, encoder, caches, kept, padded_in, builders);
        // Its statuses and frozen frames are the first run's filters' again: the first run's
        // are the ones reported.
        out.second = second.current ? second.current : padded;
    }
    return out;
}

}  // namespace tandra::render
