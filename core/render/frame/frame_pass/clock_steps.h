#pragma once
// Two steps the program clock takes besides drawing frames: a step that only keeps the live
// sources going, and the studio preview drawn and read back into memory in one call.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

// The scene last drawn on its own and when: its pictures keep being prepared for 2 s.
struct SingleDrawMark {
    Uuid scene;
    FrameClock::time_point at{};
};

// Composes the live sources of the program scene without drawing, then polls the device.
void idle_tick(FrameRoad& road, FramePassState& state, FramePhases& phases,
               const ModelState& snapshot, const Uuid& program_scene);

// The preview scene as a re-render against the scene on air, read back as width x height x 4
// bytes; with `bgrx` as B, G, R, 255.
RenderResult<std::vector<uint8_t>> render_preview_pixels(
    FrameRoad& road, FramePassState& state, FramePhases& phases, std::optional<SingleDrawMark>& mark,
    const ModelState& snapshot, const Uuid& preview_scene, const Uuid& on_air_scene,
    uint32_t width, uint32_t height, bool bgrx);

}  // namespace tandra::render
