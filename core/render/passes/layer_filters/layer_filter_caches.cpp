#include "render/passes/layer_filters/layer_filter_caches.h"

#include <algorithm>
#include <vector>

namespace tandra::render {

namespace {

bool idle(uint64_t frame, uint64_t last_used) {
    return frame > last_used && frame - last_used > filter_cache_idle_frames;
}

template <typename Map>
void sweep_by_filter(Map& map, const std::vector<Uuid>& live, uint64_t frame) {
    std::erase_if(map, [&](const auto& entry) {
        return !std::binary_search(live.begin(), live.end(), entry.first) ||
               idle(frame, entry.second.last_used);
    });
}

}  // namespace

void sweep_layer_filter_caches(LayerFilterCaches& caches, std::span<const Uuid> filters) {
    std::vector<Uuid> live(filters.begin(), filters.end());
    std::sort(live.begin(), live.end());
    sweep_by_filter(caches.freeze, live, caches.frame);
    sweep_by_filter(caches.ambient, live, caches.frame);
    sweep_by_filter(caches.effect_clocks, live, caches.frame);
    std::erase_if(caches.segmentation, [&](const auto& entry) {
        return !std::binary_search(live.begin(), live.end(), entry.first.first) ||
               idle(caches.frame, entry.second.last_used);
    });
    std::erase_if(caches.images,
                  [&](const auto& entry) { return idle(caches.frame, entry.second.last_used); });
}

void end_layer_filter_frame(LayerFilterCaches& caches, std::span<const Uuid> filters) {
    sweep_layer_filter_caches(caches, filters);
    ++caches.frame;
}

}  // namespace tandra::render
