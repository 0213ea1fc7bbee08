#pragma once
// The shadows of a shaped layer: its shape (without its glow) drawn alone into a target of the
// frame's size, then for each of up to four shadows that coverage blurred and laid, tinted and
// shifted, under the shadows before it. The result holds the shadows only, premultiplied.

#include <cstdint>
#include <optional>

#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/layer_lists/draw_layer_list.h"

namespace tandra::render {

// The blur radius in pixels: at least half a pixel.
float shadow_blur_radius(const LayerShadow& shadow, uint32_t frame_height);

// The block that lays the blurred coverage, read back by the offset, under what is there.
FilterParams shadow_params(const LayerShadow& shadow, uint32_t frame_width, uint32_t frame_height);

// None when the layer has no look, no shadows, or its shape could not be drawn.
std::optional<PassOutput> shaped_layer_shadows(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                                               uint32_t width, uint32_t height,
                                               const PreparedLayerList& list, uint64_t layer,
                                               const LayerPictures& pictures);

}  // namespace tandra::render
