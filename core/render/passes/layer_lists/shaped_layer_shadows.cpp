#include "render/passes/layer_lists/shaped_layer_shadows.h"

#include <algorithm>
#include <memory>

#include "render/passes/blur/blur_picture.h"
#include "render/passes/layer_lists/clip_mask.h"

namespace tandra::render {

float shadow_blur_radius(const LayerShadow& shadow, uint32_t frame_height) {
    const float r = shadow.radius * static_cast<float>(frame_height);
    return r > 0.5f ? r : 0.5f;
}

FilterParams shadow_params(const LayerShadow& shadow, uint32_t frame_width, uint32_t frame_height) {
    const float w = static_cast<float>(std::max(frame_width, 1u));
    const float h = static_cast<float>(std::max(frame_height, 1u));
    FilterParams p = pass_params(6, 1, frame_width, frame_height);
    p.b = {shadow.offset_x * h / w, shadow.offset_y, 0, 0};
    p.c = shadow.colour;
    return p;
}

std::optional<PassOutput> shaped_layer_shadows(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                                               uint32_t width, uint32_t height,
                                               const PreparedLayerList& list, uint64_t layer,
                                               const LayerPictures& pictures) {
    if (layer >= list.scene.layers.size() || !list.scene.layers[layer].look) {
        return std::nullopt;
    }
    const auto shadows = list.shadows.find(layer);
    if (shadows == list.shadows.end() || shadows->second.empty()) {
        return std::nullopt;
    }
    LayerPictures alone_pictures;
    PreparedLayerList alone = layer_range(list, layer, layer + 1, pictures, alone_pictures);
    // The shape without the layer's own glow.
    alone.scene.layers[0].look->glow = 0;
    GpuPicture coverage = make_pass_target(drawer.passes, width, height, "shaped layer coverage");
    if (!coverage) {
        return std::nullopt;
    }
    auto drawn = draw_layer_list(drawer, encoder,
                                 {coverage.get(), coverage->spec.width, coverage->spec.height},
                                 alone, alone_pictures, false);
    if (!drawn) {
        return std::nullopt;
    }
    auto coverage_group = texture_bind_group(drawer.passes, coverage.get());
    std::optional<PassOutput> acc;
    const size_t count = std::min(shadows->second.size(), most_layer_shadows);
    for (size_t i = 0; i < count; ++i) {
        const LayerShadow& shadow = shadows->second[i];
        const PassOutput blurred =
            blur_picture(drawer.passes, encoder, coverage_group.get(), width, height, 1,
                         shadow_blur_radius(shadow, height), true, false);
        if (!acc) {
            // A new target starts transparent.
            PassOutput nothing;
            nothing.width = 1;
            nothing.height = 1;
            nothing.texture = make_pass_target(drawer.passes, 1, 1, "nothing");
            if (auto group = texture_bind_group(drawer.passes, nothing.texture.get())) {
                nothing.group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(group));
            }
            acc = std::move(nothing);
        }
        acc = filter_pass(drawer.passes, encoder, acc->bind_group(), blurred.bind_group(), nullptr,
                          shadow_params(shadow, width, height), width, height);
    }
    return acc;
}

}  // namespace tandra::render
