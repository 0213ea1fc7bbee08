#include "render/passes/layer_lists/clip_mask.h"

#include <algorithm>
#include <memory>

namespace tandra::render {

namespace {

float erosion_radius(float v) {
    if (!(v > 0)) {
        return 0;
    }
    return std::min(v, static_cast<float>(filter_erosion_cap));
}

}  // namespace

std::vector<ErosionStep> erosion_steps(uint32_t target_height, double inset,
                                       double reference_height) {
    const double pixels = target_height * inset / std::max(reference_height, 1e-9);
    if (!(pixels >= 0.2499999925494194)) {
        return {};
    }
    const float d = static_cast<float>(pixels);
    const float diagonal = 0.29289323f * d;
    const float straight = d - 2 * diagonal;
    return {{{1, 0}, erosion_radius(straight)},
            {{0, 1}, erosion_radius(straight)},
            {{1, 1}, erosion_radius(diagonal)},
            {{1, -1}, erosion_radius(diagonal)}};
}

FilterParams erosion_params(const ErosionStep& step, uint32_t width, uint32_t height) {
    FilterParams p = pass_params(12, 1, width, height);
    p.b = {step.step[0], step.step[1], 0, step.radius};
    return p;
}

PreparedLayerList layer_range(const PreparedLayerList& list, uint64_t start, uint64_t end,
                              const LayerPictures& pictures, LayerPictures& range_pictures) {
    const uint64_t count = list.scene.layers.size();
    end = std::min(end, count);
    start = std::min(start, end);
    PreparedLayerList out;
    out.scene.width = list.scene.width;
    out.scene.height = list.scene.height;
    out.reference_height = list.reference_height;
    for (uint64_t i = start; i < end; ++i) {
        const uint64_t at = i - start;
        out.scene.layers.push_back(list.scene.layers[i]);
        out.pictures.push_back(i < list.pictures.size() ? list.pictures[i]
                                                        : EntryPicture{nullptr, alpha_nothing});
        if (auto crop = list.scene.crop_overrides.find(i); crop != list.scene.crop_overrides.end()) {
            out.scene.crop_overrides.emplace(at, crop->second);
        }
        if (list.scene.never_opaque.contains(i)) {
            out.scene.never_opaque.insert(at);
        }
        if (auto shadows = list.shadows.find(i); shadows != list.shadows.end()) {
            out.shadows.emplace(at, shadows->second);
        }
        if (auto picture = pictures.find(i); picture != pictures.end()) {
            range_pictures.emplace(at, picture->second);
        }
    }
    return out;
}

PassOutput clip_mask(LayerListDrawer& drawer, WGPUCommandEncoder encoder, uint32_t width,
                     uint32_t height, const PreparedLayerList& list, size_t group,
                     const LayerPictures& pictures) {
    const LayerClipGroup& clip = list.clip_groups.at(group);
    LayerPictures base_pictures;
    const PreparedLayerList base =
        layer_range(list, clip.base_start, clip.base_end, pictures, base_pictures);
    PassOutput mask;
    mask.width = width;
    mask.height = height;
    mask.texture = make_pass_target(drawer.passes, width, height, "clip mask");
    if (mask.texture) {
        // What could not be drawn stays transparent: the clipped layers do not show there.
        (void)draw_layer_list(drawer, encoder,
                              {mask.texture.get(), mask.texture->spec.width,
                               mask.texture->spec.height},
                              base, base_pictures, false);
        if (auto group_of = texture_bind_group(drawer.passes, mask.texture.get())) {
            mask.group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(group_of));
        }
    }
    for (const ErosionStep& step : erosion_steps(height, clip.inset, list.reference_height)) {
        mask = filter_pass(drawer.passes, encoder, mask.bind_group(), nullptr, nullptr,
                           erosion_params(step, width, height), width, height);
    }
    return mask;
}

}  // namespace tandra::render
