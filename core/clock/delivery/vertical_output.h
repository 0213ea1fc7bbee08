#pragma once
// The vertical canvas drawn for its encoders: on a tick in which one of its groups (recording,
// stream group, replay) takes the frame, the vertical program is drawn at that group's size and
// handed on with the tick's frame, as the main canvas's drawing is.

#include <cstdint>
#include <optional>

#include "clock/clock_shared.h"
#include "clock/delivery/encode_group.h"
#include "clock/delivery/pending_frame.h"

namespace tandra::clock {

// The size of the first vertical group that takes this frame, asked recording, stream group,
// replay; none when none does.
std::optional<FrameSize> vertical_output_size(ClockShared& shared, const TickSnapshot& snapshot,
                                              uint64_t frame_no);

// Draws the vertical canvas for its due group into `pending.vertical`; nothing without a vertical
// canvas, a due group or a renderer. With `pipelined` its copy may be left running, to be
// collected with the frame's other copies. A failure is kept in the error text and the render
// failure watch, and leaves the frame without a vertical part.
void vertical_output_phase(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms,
                           uint64_t frame_no, PendingFrame& pending, bool pipelined = false);

// Hands the frame's vertical drawing to the vertical canvas's encode groups: the further
// destinations on that canvas, then recording, stream group and replay. A group finding no
// picture of its size draws the vertical canvas itself.
void deliver_vertical_outputs(ClockShared& shared, PendingFrame& frame);

}  // namespace tandra::clock
