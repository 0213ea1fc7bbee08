#pragma once
// Pictures of one scene drawn apart from the program's frames, on the program's renderer: the
// pictures of a source or a scene the front end asks for.

#include <cstdint>
#include <optional>

#include "clock/program_source.h"
#include "model/state/model_state.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::clock {

// Draws `draw` of `state` once, with `pass_state` holding its own transitions and times, and
// reads it back as packed BGRA rows; with `nv12`, as NV12 for the encoders too.
Result<DrawnFrame> draw_picture_apart(render::FrameRoad& road, render::FramePassState& pass_state,
                                      render::FramePhases& phases, const ModelState& state,
                                      const render::CanvasDraw& draw, int64_t unix_ms,
                                      bool nv12 = false);

// The same drawing with its copy left in flight: the ticket the frame road collects it by.
render::RenderResult<render::FrameTicket> start_picture_apart(
    render::FrameRoad& road, render::FramePassState& pass_state, render::FramePhases& phases,
    const ModelState& state, const render::CanvasDraw& draw, int64_t unix_ms, bool nv12);

// As `draw_picture_apart`, but the composed picture is brought down on the card to fit_width x
// fit_height (`downscale_in_steps`) and only that is read back, in one submission.
Result<DrawnFrame> draw_fitted_picture_apart(render::FrameRoad& road,
                                             render::FramePassState& pass_state,
                                             render::FramePhases& phases, const ModelState& state,
                                             const render::CanvasDraw& draw, int64_t unix_ms,
                                             uint32_t fit_width, uint32_t fit_height);

// What a side preview shows: the switched-on vertical canvas's program, or the studio-mode
// preview scene on the main canvas. None when that picture does not exist.
std::optional<render::CanvasDraw> side_preview_draw(const ModelState& state, SidePreview which,
                                                    uint32_t width, uint32_t height);

// What the vertical canvas's outputs show: its program, switched on or off. None without a
// vertical canvas or a scene on it.
std::optional<render::CanvasDraw> vertical_output_draw(const ModelState& state, uint32_t width,
                                                       uint32_t height);

}  // namespace tandra::clock
