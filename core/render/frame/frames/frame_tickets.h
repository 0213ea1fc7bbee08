#pragma once
// Frames collected after their submission: without blocking once a tick (`take_ready_frame`),
// or with a wait bounded in time (`finish_pending_readback`, `wait_frame_ticket`).

#include <cstdint>
#include <variant>
#include <vector>

#include "render/frame/frames/frame_outputs.h"
#include "render/frame/frames/frame_result.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/frames/frame_ticket.h"

namespace tandra::render {

inline constexpr std::chrono::seconds frame_hang_limit{5};
inline constexpr std::chrono::seconds mapping_answer_limit{1};

struct NotReady {};
using ReadyFrame = std::variant<NotReady, FrameOutputs>;

struct FinishedFrame {
    std::vector<ByteBlock> blocks;  // one per output, its planes one after the other
    FrameResult result;
};

// One poll and a look at the frame's state: not ready (asked again next tick), its outputs, or
// an error; a frame not done 5 s after its submit counts as a hung card.
RenderResult<ReadyFrame> take_ready_frame(FrameRoad& road, const FrameTicket& ticket);

// Takes the frame out of the ring and waits for it: at most 5 s for the card and 1 s more for
// the mappings. With `pipelined` the wait counts from the submit, and the latency from the start
// of the frame's work; else both are the time spent here.
RenderResult<FinishedFrame> finish_pending_readback(FrameRoad& road, uint64_t frame_number,
                                                    bool pipelined);

RenderResult<FrameOutputs> wait_frame_ticket(FrameRoad& road, const FrameTicket& ticket);

// The mapped bytes of a finished entry, rows without their padding; its error when a mapping
// failed.
RenderResult<FinishedFrame> finish_readback_outputs(FrameRoad& road, PendingReadback entry);

// A frame that reads nothing back still gets a ticket: its entry completes at once.
RenderResult<FrameTicket> queue_done_frame(FrameRoad& road, const FrameResult& result,
                                           FrameClock::time_point started);

}  // namespace tandra::render
