#include "render/frame/frame_pass/clock_steps.h"

#include <algorithm>
#include <chrono>

#include "render/common/conversions/bgrx_pass.h"
#include "render/frame/frames/deliver_frame.h"

namespace tandra::render {

void idle_tick(FrameRoad& road, FramePassState& state, FramePhases& phases,
               const ModelState& snapshot, const Uuid& program_scene) {
    const int64_t now = state.wall_ms
                            ? std::max<int64_t>(state.wall_ms(), 0)
                            : std::max<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count(),
                                                0);
    phases.compose_live_sources(snapshot, program_scene, now, SourcePassOf::program);
    road.device.procs().QueueSubmit(road.device.queue(), 0, nullptr);
    road.device.poll();
}

RenderResult<std::vector<uint8_t>> render_preview_pixels(
    FrameRoad& road, FramePassState& state, FramePhases& phases, std::optional<SingleDrawMark>& mark,
    const ModelState& snapshot, const Uuid& preview_scene, const Uuid& on_air_scene,
    uint32_t width, uint32_t height, bool bgrx) {
    const FrameClock::time_point started = FrameClock::now();
    mark = SingleDrawMark{preview_scene, started};
    FrameRequest request;
    request.scene = preview_scene;
    request.on_air = {on_air_scene};
    request.width = width;
    request.height = height;
    RenderedFrame frame = TRY(render_with_frame_time(road, state, phases, snapshot, request));
    GpuPicture picture = frame.picture;
    if (bgrx) {
        auto packed = to_bgrx(road.device, bgrx_pass_of(road.pipelines, &road.bind_group_count),
                              frame.encoder.get(), frame.picture->view.get(), width, height);
        if (!packed) {
            return render_failure(RenderError::Kind::Device, packed.error().message);
        }
        auto held = std::make_shared<GpuTexture>();
        held->spec = {"bgrx", packed->width, packed->height, 1, 1, 1, WGPUTextureFormat_RGBA8Unorm,
                      WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc};
        held->texture = std::move(packed->texture);
        held->view = std::move(packed->view);
        picture = std::move(held);
    }
    FrameOutputRequest outputs;
    outputs.rgba = true;
    FrameOutputs read = TRY(deliver_frame_and_wait(road, std::move(frame.encoder), picture,
                                                   frame.result, width, height, outputs, started));
    return std::move(*read.rgba);
}

}  // namespace tandra::render
