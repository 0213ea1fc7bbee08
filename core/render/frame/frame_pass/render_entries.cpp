#include "render/frame/frame_pass/render_entries.h"

namespace tandra::render {
namespace {

FrameRequest program_request(std::optional<Uuid> canvas, const Uuid& scene, uint32_t width,
                             uint32_t height, bool tick) {
    FrameRequest request;
    request.canvas = canvas;
    request.scene = scene;
    request.width = width;
    request.height = height;
    request.tick = tick;
    return request;
}

}  // namespace

RenderResult<FrameOutputs> render_and_deliver(FrameRoad& road, FramePassState& state,
                                              FramePhases& phases, const ModelState& snapshot,
                                              const CanvasDraw& draw,
                                              const FrameOutputRequest& request) {
    const FrameClock::time_point started = FrameClock::now();
    RenderedFrame frame = TRY(render_with_frame_time(
        road, state, phases, snapshot,
        program_request(named_canvas(draw), draw.scene, draw.width, draw.height, draw.tick)));
    return deliver_frame_and_wait(road, std::move(frame.encoder), frame.picture, frame.result,
                                  draw.width, draw.height, request, started);
}

RenderResult<FrameTicket> render_and_queue_readback(FrameRoad& road, FramePassState& state,
                                                    FramePhases& phases, const ModelState& snapshot,
                                                    const CanvasDraw& draw,
                                                    const FrameOutputRequest& request) {
    const FrameClock::time_point started = FrameClock::now();
    RenderedFrame frame = TRY(render_with_frame_time(
        road, state, phases, snapshot,
        program_request(named_canvas(draw), draw.scene, draw.width, draw.height, draw.tick)));
    return queue_frame_ticket(road, std::move(frame.encoder), frame.picture, frame.result,
                              draw.width, draw.height, request, started);
}

RenderResult<FrameOutputs> render_test_frame(FrameRoad& road, FramePassState& state,
                                             FramePhases& phases, const ModelState& snapshot,
                                             const Uuid& scene, uint32_t width, uint32_t height,
                                             const FrameOutputRequest& request) {
    const FrameClock::time_point started = FrameClock::now();
    RenderedFrame frame = TRY(render_with_frame_time(
        road, state, phases, snapshot, program_request(std::nullopt, scene, width, height, true)));
    return deliver_frame_and_wait(road, std::move(frame.encoder), frame.picture, frame.result,
                                  width, height, request, started);
}

RenderResult<Nv12Frame> render_canvas_nv12(FrameRoad& road, FramePassState& state,
                                           FramePhases& phases, const ModelState& snapshot,
                                           const Uuid& scene, uint32_t width, uint32_t height) {
    const FrameClock::time_point started = FrameClock::now();
    // A tick with no frame time is drawn at the wall clock's time.
    RenderedFrame frame = TRY(render_with_frame_time(
        road, state, phases, snapshot, program_request(std::nullopt, scene, width, height, true)));
    FrameOutputRequest request;
    request.nv12 = true;
    FrameOutputs outputs =
        TRY(deliver_frame_and_wait(road, std::move(frame.encoder), frame.picture, frame.result,
                                   width, height, request, started));
    if (!outputs.nv12) {
        return render_failure(RenderError::Kind::Readback, "the frame came back without NV12");
    }
    return Nv12Frame{std::move(*outputs.nv12), outputs.result};
}

}  // namespace tandra::render
