#include "render/frame/program/caller_transition_frames.h"

#include <array>
#include <optional>
#include <utility>

#include "gpu/transfer.h"
#include "json/record_io.h"
#include "model/records/values/property_bag.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/frame/previews/preview_frames.h"
#include "render/frame/previews/preview_picture.h"
#include "render/passes/effect_pipelines/transition_effect_passes.h"
#include "render/passes/effect_pipelines/transition_shaders.h"

namespace tandra::clock {
namespace {

// The shader passes read premultiplied pictures and the frames are straightened on the way back
// by dividing each channel by alpha, so the caller's straight pictures are multiplied the same way.
std::vector<uint8_t> premultiplied(const std::vector<uint8_t>& straight, size_t bytes) {
    if (straight.size() < bytes) {
        return std::vector<uint8_t>(bytes, 0);  // the side not given: transparent black
    }
    std::vector<uint8_t> out(straight.begin(), straight.begin() + static_cast<ptrdiff_t>(bytes));
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned alpha = out[i + 3];
        if (alpha == 255) {
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            out[i + c] = static_cast<uint8_t>((out[i + c] * alpha + 127) / 255);
        }
    }
    return out;
}

// One pass's settings block and its group, kept until the frames are read back.
struct KeptBlocks {
    std::vector<gpu::Owned<WGPUBuffer>> buffers;
    std::vector<gpu::Owned<WGPUBindGroup>> groups;

    Result<WGPUBindGroup> make(gpu::Device& device, WGPUBindGroupLayout layout,
                               std::span<const uint8_t> block) {
        auto buffer = TRY(gpu::create_buffer(device, "transition frame params", block.size(),
                                             WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
        TRY(gpu::write_buffer(device, buffer.get(), 0, block));
        auto group = TRY(render::create_buffer_group(device, layout, buffer.get()));
        buffers.push_back(std::move(buffer));
        groups.push_back(std::move(group));
        return groups.back().get();
    }
};

}  // namespace

Result<std::vector<uint8_t>> draw_caller_transition_frames(
    render::GpuRenderer& renderer, render::EffectPipelines& pipelines,
    const render::EffectPipelineCompiler& compile, const TransitionFramesAsk& ask) {
    const render::TransitionShader shader =
        TRY(render::pack_transition(pipelines, compile, ask.pack_id));
    PropertyMap values;
    if (!ask.params.is_null()) {
        auto read = json::read_value<PropertyMap>(ask.params);
        if (!read) {
            return fail("the transition's settings do not read: " + read.error().message);
        }
        values = std::move(*read);
    }
    gpu::Device& device = renderer.device;
    const render::BuiltinPipelines& builtin = renderer.pipelines;
    const size_t bytes = size_t{ask.width} * ask.height * 4;
    const render::previews::PreviewPicture from = TRY(render::previews::upload_preview_picture(
        device, "transition frames from", premultiplied(ask.from, bytes), ask.width, ask.height,
        builtin.tex.get(), builtin.linear.get()));
    const render::previews::PreviewPicture to = TRY(render::previews::upload_preview_picture(
        device, "transition frames to", premultiplied(ask.to, bytes), ask.width, ask.height,
        builtin.tex.get(), builtin.linear.get()));
    KeptBlocks blocks;
    auto frames = TRY(render::previews::render_preview_frames(
        device, "transition frames", ask.width, ask.height, ask.progress.size(),
        [&](WGPUCommandEncoder encoder, WGPUTextureView target, size_t i) -> Result<void> {
            const std::vector<uint8_t> block = render::shader_transition_block(
                *shader.shader, values, ask.progress[i], ask.width, ask.height, 0);
            const std::array<WGPUBindGroup, 3> groups{
                from.group.get(), TRY(blocks.make(device, builtin.filter_params.get(), block)),
                to.group.get()};
            return render::encode_full_screen_pass(device, encoder, shader.pipeline->get(), groups,
                                                   target, WGPUColor{0, 0, 0, 0},
                                                   "transition frames");
        }));
    std::vector<uint8_t> out;
    out.reserve(bytes * frames.size());
    for (const std::vector<uint8_t>& frame : frames) {
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace tandra::clock
