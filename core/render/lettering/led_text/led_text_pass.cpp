#include "render/lettering/led_text/led_text_pass.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/passes/filter_passes/gpu_buffer.h"

namespace tandra::render {

namespace {

uint32_t lamp_count(float v) {
    return std::min(saturating_to_int<uint32_t>(v, 0), largest_pass_side);
}

}  // namespace

LampGrid lamp_grid(const LedText& params) {
    return {lamp_count(params.grid[2]), lamp_count(params.grid[3])};
}

LedText led_text_block(const LedText& params) {
    LedText block = params;
    const float reach = block.glow[1];
    block.glow[1] = std::isnan(reach) ? 0.0f
                                      : std::clamp(reach, 0.0f, float(led_glow_reach_cap));
    return block;
}

PassOutput led_text_pass(PassRenderer& renderer, WGPUCommandEncoder encoder,
                         WGPUBindGroup picture, uint32_t width, uint32_t height,
                         const LedText& params) {
    FrameRoad& road = renderer.road;
    gpu::Device& device = road.device;
    const LedText block = led_text_block(params);
    gpu::Owned<WGPUBuffer> buffer = gpu_buffer_or_empty(
        device, "led text params", {reinterpret_cast<const uint8_t*>(&block), sizeof(LedText)},
        WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    auto params_group =
        buffer ? create_buffer_group(device, road.pipelines.filter_params.get(), buffer.get())
               : Result<gpu::Owned<WGPUBindGroup>>(gpu::Owned<WGPUBindGroup>{});
    const WGPUBindGroup uniforms = params_group ? params_group->get() : nullptr;

    PassOutput out;
    out.width = width;
    out.height = height;
    const LampGrid grid = lamp_grid(block);
    GpuPicture lamps = make_pass_target(renderer, grid.columns, grid.rows, "led lamps");
    if (!lamps || !lamps->view) {
        return out;
    }
    const WGPUBindGroup cells_groups[] = {picture, uniforms};
    (void)encode_full_screen_pass(device, encoder, road.pipelines.cells.get(), cells_groups,
                                  lamps->view.get(), WGPUColor{0, 0, 0, 0}, "led lamps");
    gpu::Owned<WGPUBindGroup> lamps_group = texture_bind_group(renderer, lamps.get());

    out.texture = make_pass_target(renderer, width, height, "led text");
    if (!out.texture || !out.texture->view) {
        return out;
    }
    const WGPUBindGroup dots_groups[] = {lamps_group.get(), uniforms};
    (void)encode_full_screen_pass(device, encoder, road.pipelines.dots.get(), dots_groups,
                                  out.texture->view.get(), WGPUColor{0, 0, 0, 0}, "led text");
    auto group = texture_bind_group(renderer, out.texture.get());
    if (group) {
        out.group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(group));
    }
    return out;
}

}  // namespace tandra::render
