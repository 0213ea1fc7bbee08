#pragma once
// A canvas composed at a size for a window that shows it: the frame pass's picture handed back
// with its encoder still open, so the steps that put it on the window record into the same work
// and submit it once.

#include <cstdint>
#include <optional>

#include "model/state/model_state.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/frames/composed_frame.h"

namespace tandra::render {

// As a clock tick when `draw.tick` (what moves with time moves first); otherwise a re-render of
// what the last tick prepared, at `frame_time_ms` (none: the last tick's time).
RenderResult<ComposedFrame> compose_canvas(FrameRoad& road, FramePassState& state,
                                           FramePhases& phases, const ModelState& snapshot,
                                           const CanvasDraw& draw,
                                           std::optional<int64_t> frame_time_ms = std::nullopt);

}  // namespace tandra::render
