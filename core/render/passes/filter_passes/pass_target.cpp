#include "render/passes/filter_passes/pass_target.h"

#include <algorithm>

#include "render/card/shaders/bindings.h"

namespace tandra::render {

namespace {

constexpr WGPUFlags pass_target_usage = WGPUTextureUsage_CopySrc |
                                        WGPUTextureUsage_TextureBinding |
                                        WGPUTextureUsage_RenderAttachment;

TextureSpec pass_spec(const std::string& label, uint32_t width, uint32_t height) {
    return {label, width, height, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb, pass_target_usage};
}

}  // namespace

uint32_t pass_target_limit(uint32_t device_side, const TextureLimits& limits) {
    return std::min(largest_texture_side(device_side, limits), largest_pass_side);
}

PassSize pass_target_size(uint32_t width, uint32_t height, uint32_t limit) {
    const uint32_t top = std::max(limit, 1u);
    return {std::clamp(width, 1u, top), std::clamp(height, 1u, top)};
}

GpuPicture make_pass_target(PassRenderer& renderer, uint32_t width, uint32_t height,
                            const std::string& label) {
    FrameRoad& road = renderer.road;
    ++renderer.targets_made;
    const uint32_t limit =
        pass_target_limit(road.device.limits().maxTextureDimension2D, road.limits);
    const PassSize size = pass_target_size(width, height, limit);
    auto made =
        make_texture_checked(road.device, road.health, road.limits, pass_spec(label, size.width, size.height));
    if (made && *made) {
        return *made;
    }
    renderer.out_of_room = true;
    auto stand_in = make_texture_directly(road.device, pass_spec(label, 1, 1));
    return stand_in ? *stand_in : nullptr;
}

gpu::Owned<WGPUBindGroup> texture_bind_group(PassRenderer& renderer, const GpuTexture* texture) {
    if (texture == nullptr || texture->texture.get() == nullptr) {
        return {};
    }
    FrameRoad& road = renderer.road;
    const gpu::Procs& procs = road.device.procs();
    // The bind group keeps the view it is made with.
    gpu::Owned view(procs.TextureCreateView(texture->texture.get(), nullptr),
                    procs.TextureViewRelease);
    auto group = create_texture_group(road.device, road.pipelines.tex.get(), view.get(),
                                      road.pipelines.linear.get());
    return group ? std::move(*group) : gpu::Owned<WGPUBindGroup>{};
}

}  // namespace tandra::render
