#pragma once
// A drawn main-canvas frame handed to the Main preview's mailbox.

#include <cstdint>
#include <optional>

#include "base/error.h"
#include "ffi/clock/clock_shared.h"
#include "ffi/clock/program_source.h"

namespace tandra::clock {

// The frame's rows packed without gaps, width × height × 4 bytes; an error when the frame's
// stride or length cannot hold its rows (a zero stride, a short buffer, a size past memory).
Result<std::vector<uint8_t>> packed_bgra(const DrawnFrame& frame);

// Offers the frame to the Main mailbox: taken while CPU frames are on, when the preview is hidden or still wants exactly
// the frame's size. True when the mailbox took it.
Result<bool> deliver_main_preview(ClockShared& shared, const DrawnFrame& frame,
                                  uint64_t program_marker);

}  // namespace tandra::clock
