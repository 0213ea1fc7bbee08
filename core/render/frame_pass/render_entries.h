#pragma once
// The entries the program clock and the C interface draw a canvas through: drawn, delivered and,
// where the caller needs the pixels now, waited for; or queued under a ticket for the next tick.

#include <cstdint>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/frame_pass/frame_pass.h"
#include "render/frame_pass/frame_phases.h"
#include "render/frames/deliver_frame.h"
#include "render/frames/frame_outputs.h"
#include "render/frames/frame_ticket.h"

namespace tandra::render {

struct CanvasDraw {
    Uuid canvas;
    Uuid scene;  // the canvas's program scene for the clock
    uint32_t width = 0;
    uint32_t height = 0;
    bool tick = false;
};

RenderResult<FrameOutputs> render_and_deliver(FrameRoad& road, FramePassState& state,
                                              FramePhases& phases, const ModelState& snapshot,
                                              const CanvasDraw& draw,
                                              const FrameOutputRequest& request);

RenderResult<FrameTicket> render_and_queue_readback(FrameRoad& road, FramePassState& state,
                                                    FramePhases& phases,
                                                    const ModelState& snapshot,
                                                    const CanvasDraw& draw,
                                                    const FrameOutputRequest& request);

// The main canvas showing `scene`, as a clock tick: a new renderer's test frame.
RenderResult<FrameOutputs> render_test_frame(FrameRoad& road, FramePassState& state,
                                             FramePhases& phases, const ModelState& snapshot,
                                             const Uuid& scene, uint32_t width, uint32_t height,
                                             const FrameOutputRequest& request);

}  // namespace tandra::render
