#pragma once
// The layout of a drawn program frame as the clock keeps it: each item of the on-air scene with
// the rectangle its layers cover on the picture.

#include <cstdint>
#include <optional>

#include "base/uuid.h"
#include "clock/frame_layout.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/frame/frame_pass/frame_phases.h"

namespace tandra::clock {

// `scene` laid out on `canvas` at `time_ms` with the canvas's layer state, as the frame drew it,
// measured on a picture of width x height; none when it cannot be laid out.
std::optional<ProgramFrameLayout> program_frame_layout(render::FramePhases& phases,
                                                       const ModelState& state, const Uuid& canvas,
                                                       const Uuid& scene, int64_t time_ms,
                                                       const render::CanvasLayerState& layer_state,
                                                       uint32_t width, uint32_t height);

}  // namespace tandra::clock
