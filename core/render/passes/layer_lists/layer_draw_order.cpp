#include "render/passes/layer_lists/layer_draw_order.h"

#include <algorithm>

namespace tandra::render {

namespace {

// A base layer whose look has a border or glow is drawn in two parts.
bool split_base(const PlacedLayer& layer) {
    return layer.look && (layer.look->border > 0 || layer.look->glow > 0);
}

}  // namespace

std::vector<LayerDrawEntry> layer_draw_steps(const PreparedLayerList& list) {
    const uint64_t count = list.scene.layers.size();
    std::vector<LayerDrawEntry> steps;
    uint64_t cursor = 0;
    while (cursor < count) {
        const LayerClipGroup* group = nullptr;
        uint64_t group_index = 0;
        for (uint64_t g = 0; g < list.clip_groups.size(); ++g) {
            const LayerClipGroup& candidate = list.clip_groups[g];
            if (std::min(candidate.base_start, candidate.clipped_start) == cursor &&
                candidate.clipped_end > candidate.clipped_start) {
                group = &candidate;
                group_index = g;
                break;
            }
        }
        if (group == nullptr) {
            steps.push_back({cursor, 0, std::nullopt});
            ++cursor;
            continue;
        }
        const uint64_t base_end = std::min(group->base_end, count);
        const uint64_t clipped_end = std::min(group->clipped_end, count);
        std::vector<uint64_t> split;
        for (uint64_t i = group->base_start; i < base_end; ++i) {
            const bool two_parts = split_base(list.scene.layers[i]);
            steps.push_back({i, two_parts ? 1u : 0u, std::nullopt});
            if (two_parts) {
                split.push_back(i);
            }
        }
        for (uint64_t i = group->clipped_start; i < clipped_end; ++i) {
            steps.push_back({i, 0, group_index});
        }
        for (uint64_t i : split) {
            steps.push_back({i, 2, std::nullopt});
        }
        cursor = std::max({cursor + 1, base_end, clipped_end});
    }
    return steps;
}

const BlurBoxSettings* blur_box_step(const PreparedLayerList& list, const LayerDrawEntry& step) {
    if (step.part == 2) {
        return nullptr;
    }
    const auto found = list.blur_boxes.find(step.layer);
    return found != list.blur_boxes.end() ? &found->second : nullptr;
}

std::vector<size_t> blur_box_cut_points(const PreparedLayerList& list,
                                        const std::vector<LayerDrawEntry>& steps) {
    std::vector<size_t> cuts;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (blur_box_step(list, steps[i]) != nullptr) {
            cuts.push_back(i);
        }
    }
    return cuts;
}

}  // namespace tandra::render
