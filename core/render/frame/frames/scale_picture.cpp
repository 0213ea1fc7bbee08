#include "render/frame/frames/scale_picture.h"

#include <algorithm>
#include <array>

#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {
namespace {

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
        auto input = create_texture_group(road.device, pipelines.tex.get(), current->view.get(),
                                          pipelines.linear.get());
        if (!input) {
            return device_failure(input.error());
        }
        ++road.bind_group_count;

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
        const std::array<WGPUBindGroup, 1> groups{input->get()};
        if (auto encoded = encode_full_screen_pass(road.device, encoder, pipelines.scale.get(),
                                                   groups, target->view.get());
            !encoded) {
            return device_failure(encoded.error());
        }
        current = std::move(target);
    }
    return current;
}

}  // namespace tandra::render
