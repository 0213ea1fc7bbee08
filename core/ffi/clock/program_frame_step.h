#pragma once
// The drawing of the main canvas's on-air scene for one tick, with the bookkeeping that must see
// the same snapshot: the timing statistics and the last failure's text.

#include <cstdint>

#include "base/error.h"
#include "ffi/clock/clock_shared.h"
#include "ffi/clock/program_source.h"
#include "ffi/clock/tick_clock.h"

namespace tandra::clock {

// Fails with "no canvas", "nothing on air", "the GPU is still starting" or the renderer's text;
// a failure leaves its text in `error_text`, which a later success keeps.
Result<DrawnFrame> draw_program_frame(ClockShared& shared, TickClock& clock,
                                      const TickSnapshot& snapshot, int64_t unix_ms,
                                      uint32_t width, uint32_t height);

}  // namespace tandra::clock
