#include "render/frame/program/preview_scene_switch.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "gpu/transfer.h"
#include "model/state/layer_transition_plan.h"
#include "render/card/renderer/render_error.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/transition_mix_program.h"
#include "render/frame/frame_pass/compose_canvas.h"

namespace tandra::clock {
namespace {

uint64_t switch_length_ms(const MovePreviewCollection& preview, const Transition& transition) {
    if (std::holds_alternative<LayerByLayer>(transition.kind)) {
        if (const std::optional<LayerPlan> plan = plan_layer_transition(
                preview.state, preview.canvas, preview.out_scene, preview.in_scene, transition)) {
            return plan->total_ms;
        }
    }
    return transition.duration_ms;
}

// The frame's picture drawn unchanged over all of `target`: the mix pass as a cut before the
// switch, which shows its first picture.
Result<void> put_frame_into(render::FrameRoad& road, WGPUCommandEncoder encoder,
                            const render::GpuPicture& picture, WGPUTextureView target,
                            std::vector<gpu::Owned<WGPUBuffer>>& buffers,
                            std::vector<gpu::Owned<WGPUBindGroup>>& groups) {
    gpu::Device& device = road.device;
    const render::BuiltinPipelines& pipelines = road.pipelines;
    render::TransitionMix cut;
    cut.a = {static_cast<float>(render::MixKind::Cut), 0, 0, 0};
    auto buffer = TRY(gpu::create_buffer(device, "thumbnail scene", sizeof(cut),
                                         WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    TRY(gpu::write_buffer(device, buffer.get(), 0,
                          {reinterpret_cast<const uint8_t*>(&cut), sizeof(cut)}));
    auto block =
        TRY(render::create_buffer_group(device, pipelines.filter_params.get(), buffer.get()));
    auto frame = TRY(render::create_texture_group(device, pipelines.tex.get(), picture->view.get(),
                                                  pipelines.linear.get()));
    const std::array<WGPUBindGroup, 4> bound{frame.get(), frame.get(),
                                             pipelines.placeholder_group.get(), block.get()};
    TRY(render::encode_full_screen_pass(device, encoder, pipelines.fs_mix.get(), bound, target,
                                        WGPUColor{0, 0, 0, 0}, "thumbnail scene"));
    buffers.push_back(std::move(buffer));
    groups.push_back(std::move(block));
    groups.push_back(std::move(frame));
    return {};
}

}  // namespace

PreviewSceneSwitch::PreviewSceneSwitch(ThumbnailSceneRoad drawing, MovePreviewCollection preview,
                                       const Transition& transition, int64_t start_unix_ms)
    : drawing_(drawing),
      phases_(drawing.phases),
      preview_(std::move(preview)),
      start_ms_(start_unix_ms),
      duration_ms_(switch_length_ms(preview_, transition)) {
    // The collection's own transition is the one every switch plays.
    preview_.state.transition = transition;
}

PreviewSceneSwitch::~PreviewSceneSwitch() {
    if (switched_) {
        const int64_t end =
            start_ms_ + static_cast<int64_t>(std::min<uint64_t>(duration_ms_, INT32_MAX));
        phases_.advance_canvas_program(preview_.state, pass_.program_changes, pass_.transitions,
                                       preview_.canvas, preview_.in_scene, end + 1);
    }
}

Result<void> PreviewSceneSwitch::draw(uint64_t time_ms, WGPUTextureView target) {
    if (!switched_) {
        // The program has shown "Out" before the switch, as on air.
        TRY(draw_at(start_ms_ - 1, preview_.out_scene, nullptr));
        preview_.state.program =
            std::move(preview_.state.program).set(preview_.canvas, preview_.in_scene);
        switched_ = true;
    }
    const int64_t at = start_ms_ + static_cast<int64_t>(std::min<uint64_t>(time_ms, INT32_MAX));
    return draw_at(at, preview_.in_scene, target);
}

Result<void> PreviewSceneSwitch::draw_at(int64_t unix_ms, const Uuid& on_air,
                                         WGPUTextureView target) {
    render::FrameRoad& road = drawing_.road;
    pass_.wall_ms = [unix_ms] { return unix_ms; };
    const render::CanvasDraw draw{preview_.canvas, on_air, preview_.width,
                                  preview_.height, false,  false};
    auto composed = render::compose_canvas(road, pass_, phases_, preview_.state, draw, unix_ms);
    if (!composed) {
        return fail(render::render_error_text(composed.error()));
    }
    std::vector<gpu::Owned<WGPUBuffer>> buffers;
    std::vector<gpu::Owned<WGPUBindGroup>> groups;
    if (target != nullptr) {
        if (!composed->picture) {
            return fail("the preview scene was drawn without a picture");
        }
        TRY(put_frame_into(road, composed->encoder.get(), composed->picture, target, buffers,
                           groups));
    }
    const gpu::Procs& procs = road.device.procs();
    gpu::Owned commands(procs.CommandEncoderFinish(composed->encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    // Queued ahead of the strip's own work, which reads the target back.
    procs.QueueSubmit(road.device.queue(), 1, batch);
    road.submission_count += 1;
    return {};
}

}  // namespace tandra::clock
