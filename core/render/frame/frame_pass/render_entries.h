#pragma once
// The entries the program clock and the C interface draw a canvas through: drawn, delivered and,
// where the caller needs the pixels now, waited for; or queued under a ticket for the next tick.

#include <cstdint>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/frame/frame_pass/frame_pass.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/frame_outputs.h"
#include "render/frame/frames/frame_ticket.h"

namespace tandra::render {

struct CanvasDraw {
    Uuid canvas;
    Uuid scene;  // the canvas's program scene for the clock
    uint32_t width = 0;
    uint32_t height = 0;
    bool tick = false;
    // The clock's draw of the collection's main canvas: the frame names no canvas, so it is the
    // main program render, whose ticks also keep the program's shown times, text reveals and
    // canvas format.
    bool main_program = false;
};

// The canvas a draw names: none for the clock's draw of the main canvas.
inline std::optional<Uuid> named_canvas(const CanvasDraw& draw) {
    return draw.main_program ? std::nullopt : std::optional(draw.canvas);
}

RenderResult<FrameOutputs> render_and_deliver(FrameRoad& road, FramePassState& state,
                                              FramePhases& phases, const ModelState& snapshot,
                                              const CanvasDraw& draw,
                                              const FrameOutputRequest& request);

RenderResult<FrameTicket> render_and_queue_readback(FrameRoad& road, FramePassState& state,
                                                    FramePhases& phases, const ModelState& snapshot,
                                                    const CanvasDraw& draw,
                                                    const FrameOutputRequest& request);

// The main canvas showing `scene`, as a clock tick: a new renderer's test frame.
RenderResult<FrameOutputs> render_test_frame(FrameRoad& road, FramePassState& state,
                                             FramePhases& phases, const ModelState& snapshot,
                                             const Uuid& scene, uint32_t width, uint32_t height,
                                             const FrameOutputRequest& request);

// A frame of the main canvas drawn on a program tick at the wall clock's time and read back as
// NV12 for an encoder: the luma rows, then the chroma rows (each chroma side half the frame's,
// rounded up). The frame pass's or the read-back's error comes back unchanged.
struct Nv12Frame {
    ByteBlock bytes;
    FrameResult result;
};
RenderResult<Nv12Frame> render_canvas_nv12(FrameRoad& road, FramePassState& state,
                                           FramePhases& phases, const ModelState& snapshot,
                                           const Uuid& scene, uint32_t width, uint32_t height);

}  // namespace tandra::render
