#pragma once
// A layer's picture cut by its crops, padded by the margin its filters draw into, then run
// through its filter chain, recorded into the frame's encoder. Nothing fails here.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "render/passes/layer_crops/crop_plan.h"
#include "render/passes/layer_filters/apply_layer_filters.h"

namespace tandra::render {

// The last crop's output (premultiplied, at its size), or none without crops. The first crop
// reads `input` with `alpha`, every later one the output before it.
std::optional<PassOutput> crop_steps(PassRenderer& renderer, WGPUCommandEncoder encoder,
                                     std::span<const CropStep> steps, WGPUBindGroup input,
                                     uint32_t width, uint32_t height, float alpha);

struct LayerPictureRequest {
    std::string_view source_type;
    std::span<const Filter> filters;   // the layer's filter list
    std::span<const CropStep> crops;   // of its crop filters, for the input's size, in order
    float filters_reach = 0;           // pixels its filters draw beyond the picture each side
    bool want_second = false;          // also the picture without outer glows and shadows
};

struct LayerPicture {
    FilterChainResult chain;
    std::optional<PassOutput> shown;   // none: nothing changed the input
    std::optional<PassOutput> second;  // only when asked and there is a margin
    uint32_t border = 0;               // whole pixels of margin around the picture in `shown`
};

// `input.inset` is not read: the chain is told the border the pad made.
LayerPicture filter_layer_picture(PassRenderer& renderer, WGPUCommandEncoder encoder,
                                  LayerFilterCaches& caches, const LayerPictureRequest& request,
                                  const LayerFilterInput& input,
                                  const LayerFilterBuilders& builders = {});

}  // namespace tandra::render
