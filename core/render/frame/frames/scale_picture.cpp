#include "render/frame/frames/scale_picture.h"

#include <algorithm>
#include <array>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/transition_mix_program.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {
namespace {

// The transition program's cut before it starts draws its first picture as it is: the cheapest
// built-in pass that samples one premultiplied picture, filtered, over the whole target.
TransitionMix plain_copy() {
    TransitionMix mix;
    mix.a = {static_cast<float>(MixKind::Cut), 0.0f, 0.0f, 0.0f};
    return mix;
}

std::unexpected<RenderError> device_failure(const Error& error) {
    return render_failure(RenderError::Kind::Device, error.message);
}

}  // namespace

std::vector<ScaleStep> scale_steps(uint32_t from_width, uint32_t from_height, uint32_t to_width,
                                   uint32_t to_height) {
    const uint32_t w = std::max(to_width, 1u);
    const uint32_t h = std::max(to_height, 1u);
    std::vector<ScaleStep> steps;
    uint64_t cw = std::max(from_width, 1u);
    uint64_t ch = std::max(from_height, 1u);
    while (cw >= uint64_t{w} * 4 && ch >= uint64_t{h} * 4) {
        cw /= 2;
        ch /= 2;
        steps.push_back({static_cast<uint32_t>(cw), static_cast<uint32_t>(ch)});
    }
    steps.push_back({w, h});
    return steps;
}

RenderResult<GpuPicture> scale_picture(FrameRoad& road, WGPUCommandEncoder encoder,
                                       const GpuPicture& picture, uint32_t from_width,
                                       uint32_t from_height, uint32_t to_width,
                                       uint32_t to_height) {
    const BuiltinPipelines& pipelines = road.pipelines;
    GpuPicture current = picture;
    for (const ScaleStep& step : scale_steps(from_width, from_height, to_width, to_height)) {
        const TransitionMix params = plain_copy();
        auto buffer = gpu::create_buffer(road.device, "scale params", sizeof(TransitionMix),
                                         WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
        if (!buffer) {
            return device_failure(buffer.error());
        }
        if (auto written =
                gpu::write_buffer(road.device, buffer->get(), 0,
                                  {reinterpret_cast<const uint8_t*>(&params), sizeof(params)});
            !written) {
            return device_failure(written.error());
        }
        auto input = create_texture_group(road.device, pipelines.tex.get(), current->view.get(),
                                          pipelines.linear.get());
        if (!input) {
            return device_failure(input.error());
        }
        ++road.bind_group_count;
        auto block = create_buffer_group(road.device, pipelines.filter_params.get(), buffer->get());
        if (!block) {
            return device_failure(block.error());
        }

        TextureSpec spec;
        spec.label = "scaled";
        spec.width = step.width;
        spec.height = step.height;
        spec.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                     WGPUTextureUsage_RenderAttachment;
        // Steady output sizes reuse their targets from frame to frame.
        GpuPicture target = road.pool.take(road.device, road.health, road.limits, spec,
                                           road.submission_count, road.drop_caches_requested);
        if (!target) {
            road.drop_caches_requested = true;
            return render_failure(RenderError::Kind::OutOfMemory,
                                  "the graphics card has no room for the scaled picture");
        }
        const std::array<WGPUBindGroup, 4> groups{input->get(), pipelines.placeholder_group.get(),
                                                  pipelines.placeholder_group.get(), block->get()};
        if (auto encoded = encode_full_screen_pass(road.device, encoder, pipelines.fs_mix.get(),
                                                   groups, target->view.get());
            !encoded) {
            return device_failure(encoded.error());
        }
        current = std::move(target);
    }
    return current;
}

}  // namespace tandra::render
