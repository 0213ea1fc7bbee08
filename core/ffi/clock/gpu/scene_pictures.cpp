#include "ffi/clock/gpu/scene_pictures.h"

#include <utility>

#include "ffi/clock/gpu/gpu_program_renderer.h"
#include "render/renderer/render_error.h"

namespace tandra::clock {

Result<DrawnFrame> draw_picture_apart(render::FrameRoad& road, render::FramePassState& pass_state,
                                      render::FramePhases& phases, const ModelState& state,
                                      const render::CanvasDraw& draw, int64_t unix_ms) {
    pass_state.wall_ms = [unix_ms] { return unix_ms; };
    render::FrameOutputRequest request;
    request.has_target_size = true;
    request.target_width = draw.width;
    request.target_height = draw.height;
    // Drawn as a tick of its own state: the pictures, texts and filters of what it shows are
    // made from `state` (a private copy may add or leave out filters, and may show sources the
    // program's ticks never prepared) rather than taken from the program's last tick.
    render::CanvasDraw ticked = draw;
    ticked.tick = true;
    auto outputs = render::render_and_deliver(road, pass_state, phases, state, ticked, request);
    if (!outputs) {
        return fail(render::render_error_text(outputs.error()));
    }
    if (!outputs->preview) {
        return fail("the frame came back without its preview picture");
    }
    DrawnFrame frame;
    frame.pixels = std::move(*outputs->preview);
    swap_red_and_blue(frame.pixels);
    frame.width = draw.width;
    frame.height = draw.height;
    frame.stride = uint64_t{draw.width} * 4;
    return frame;
}

}  // namespace tandra::clock
