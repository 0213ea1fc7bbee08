#include "render/frame/frame_pass/compose_canvas.h"

#include <utility>

namespace tandra::render {

RenderResult<ComposedFrame> compose_canvas(FrameRoad& road, FramePassState& state,
                                           FramePhases& phases, const ModelState& snapshot,
                                           const CanvasDraw& draw,
                                           std::optional<int64_t> frame_time_ms) {
    FrameRequest request;
    request.canvas = named_canvas(draw);
    request.scene = draw.scene;
    request.width = draw.width;
    request.height = draw.height;
    request.tick = draw.tick;
    request.frame_time_ms = frame_time_ms;
    RenderedFrame frame = TRY(render_with_frame_time(road, state, phases, snapshot, request));
    return ComposedFrame{std::move(frame.encoder), std::move(frame.picture)};
}

}  // namespace tandra::render
