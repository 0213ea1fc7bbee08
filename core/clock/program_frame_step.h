#pragma once
// The drawing of the main canvas's on-air scene for one tick, with the bookkeeping that must see
// the same snapshot: the timing statistics and the last failure's text.

#include <cstdint>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "clock/program_source.h"
#include "clock/grid/tick_clock.h"

namespace tandra::clock {

// Who takes a copy of the drawing, and in which form the encoders take it.
struct ProgramDrawOptions {
    bool preview_needs = false;    // the preview's mailbox takes the picture
    bool output_needs = false;     // an output group, the virtual camera or NDI takes the frame
    bool vcam_at_size = false;     // the virtual camera is due at exactly the drawing size
    bool projector_shows = false;  // a projector shows the program
    bool nv12 = false;             // a group due at the drawing size takes NV12
    bool copy_consumers() const {
        return preview_needs || output_needs || vcam_at_size || projector_shows;
    }
};

// Fails with "no canvas", "nothing on air", "the GPU is still starting" or the renderer's text;
// a failure leaves its text in `error_text`, which a later success keeps. With `allow_readback`
// and a consumer of its copies the drawing may answer a ticket: its copy is collected by a later
// tick, so the clock does not wait for the card.
Result<StartedFrame> draw_program_frame(ClockShared& shared, TickClock& clock,
                                        const TickSnapshot& snapshot, int64_t unix_ms,
                                        uint32_t width, uint32_t height,
                                        const ProgramDrawOptions& options = {},
                                        bool allow_readback = false);

// With the renderer held, after a drawing found the sources' pictures (a program frame, or a
// preview drawn in its window while no program frame is drawn): the automation engine's detectors
// get the new pictures of the sources they watch, and the engine hears which noted sources
// changed. Nothing without an automation engine.
void feed_automation_pictures(ClockShared& shared, const ProgramRenderer& renderer);

}  // namespace tandra::clock
