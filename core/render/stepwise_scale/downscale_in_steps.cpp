#include "render/stepwise_scale/downscale_in_steps.h"

#include <algorithm>

namespace tandra::render {

namespace {

constexpr WGPUFlags scaled_usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                                   WGPUTextureUsage_RenderAttachment;

bool last_step(uint64_t w, uint64_t h, uint64_t tw, uint64_t th) {
    return w < 4 * tw || h < 4 * th;
}

}  // namespace

std::vector<PassSize> downscale_steps(uint32_t width, uint32_t height, uint32_t target_width,
                                      uint32_t target_height) {
    std::vector<PassSize> steps;
    uint32_t w = width;
    uint32_t h = height;
    // Each side at least 1, so the halvings end.
    const uint32_t tw = std::max(target_width, 1u);
    const uint32_t th = std::max(target_height, 1u);
    while (!last_step(w, h, tw, th)) {
        w /= 2;
        h /= 2;
        steps.push_back({w, h});
    }
    steps.push_back({tw, th});
    return steps;
}

GpuPicture downscale_in_steps(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                              const GpuPicture& source, uint32_t width, uint32_t height,
                              uint32_t target_width, uint32_t target_height) {
    FrameRoad& road = drawer.passes.road;
    GpuPicture current = source;
    for (const PassSize& size : downscale_steps(width, height, target_width, target_height)) {
        ++drawer.passes.targets_made;
        const TextureSpec spec{"scaled", size.width, size.height, 1, 1, 1,
                               WGPUTextureFormat_RGBA8UnormSrgb, scaled_usage};
        GpuPicture target = road.pool.take(road.device, road.health, road.limits, spec,
                                           road.submission_count, road.drop_caches_requested);
        if (!target || !current) {
            return nullptr;
        }
        auto group = texture_bind_group(drawer.passes, current.get());
        PreparedLayerList list;
        list.scene.width = size.width;
        list.scene.height = size.height;
        const double aspect = list.scene.aspect();
        PlacedLayer layer;
        layer.corners = {LayoutPoint{0, 0}, LayoutPoint{aspect, 0}, LayoutPoint{aspect, 1},
                         LayoutPoint{0, 1}};
        list.scene.layers = {layer};
        list.pictures = {{group.get(), 1}};
        // What could not be drawn shows as it is; the step still hands on its target.
        (void)draw_layer_list(drawer, encoder, {target.get(), size.width, size.height}, list, {},
                              false);
        current = std::move(target);
    }
    return current;
}

}  // namespace tandra::render
