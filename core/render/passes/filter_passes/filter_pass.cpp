#include "render/passes/filter_passes/filter_pass.h"

#include <algorithm>
#include <span>

#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/passes/filter_passes/gpu_buffer.h"

namespace tandra::render {

namespace {

constexpr WGPUFlags params_usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;

}  // namespace

FilterParams pass_params(float mode, float alpha_kind, uint32_t width, uint32_t height) {
    FilterParams p;
    p.a = {mode, alpha_kind, 1.0f / static_cast<float>(std::max(width, 1u)),
           1.0f / static_cast<float>(std::max(height, 1u))};
    p.d = {1, 0, 0, 0};
    p.m0 = {1, 0, 0, 0};
    p.m1 = {0, 1, 0, 0};
    p.m2 = {0, 0, 1, 0};
    p.m3 = {0, 0, 0, 1};
    return p;
}

PassOutput filter_pass(PassRenderer& renderer, WGPUCommandEncoder encoder, WGPUBindGroup input,
                       WGPUBindGroup second, WGPUBindGroup third, const FilterParams& params,
                       uint32_t width, uint32_t height) {
    FrameRoad& road = renderer.road;
    gpu::Device& device = road.device;
    PassOutput out;
    // The size the target is made at: a side asked as 0 is drawn 1 wide, and a reader that
    // divides by the recorded side must never meet 0.
    const PassSize size = pass_target_size(
        width, height, pass_target_limit(device.limits().maxTextureDimension2D, road.limits));
    out.width = size.width;
    out.height = size.height;
    // A refused upload binds a zero-filled block of the same size: the pass draws mode 0.
    gpu::Owned<WGPUBuffer> buffer = gpu_buffer_or_empty(
        device, "filter params",
        {reinterpret_cast<const uint8_t*>(&params), sizeof(FilterParams)}, params_usage);
    auto params_group =
        buffer ? create_buffer_group(device, road.pipelines.filter_params.get(), buffer.get())
               : Result<gpu::Owned<WGPUBindGroup>>(gpu::Owned<WGPUBindGroup>{});
    out.texture = make_pass_target(renderer, width, height, "filter pass");
    if (!out.texture || !out.texture->view) {
        return out;
    }
    const WGPUBindGroup groups[] = {input, params_group ? params_group->get() : nullptr,
                                    second != nullptr ? second : input,
                                    third != nullptr ? third : input};
    (void)encode_full_screen_pass(device, encoder, road.pipelines.filters.get(), groups,
                                  out.texture->view.get(), WGPUColor{0, 0, 0, 0}, "filter");
    auto group = texture_bind_group(renderer, out.texture.get());
    if (group) {
        out.group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(group));
    }
    return out;
}

}  // namespace tandra::render
