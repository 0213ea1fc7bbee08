#pragma once
// A finished frame handed to the consumers of its pictures.

#include <cstdint>
#include <optional>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "clock/delivery/encode_group.h"
#include "clock/delivery/pending_frame.h"
#include "clock/program_source.h"
#include "clock/delivery/source_recordings.h"

namespace tandra::clock {

// The frame's rows packed without gaps, width × height × 4 bytes; an error when the frame's
// stride or length cannot hold its rows (a zero stride, a short buffer, a size past memory).
Result<std::vector<uint8_t>> packed_bgra(const DrawnFrame& frame);

// Offers the frame to the Main mailbox: taken while CPU frames are on, when the preview is hidden
// or still wants exactly the frame's size. True when the mailbox took it.
Result<bool> deliver_main_preview(ClockShared& shared, const DrawnFrame& frame,
                                  uint64_t program_marker);

// Hands one finished frame to its consumers in a fixed order: the Main mailbox (when the preview
// wanted the picture), then the main canvas's encode groups (recording, stream group, further
// destinations, replay) with the main drawing and every further size as offers, the virtual
// camera (drawn on demand when the frame has no picture for it), the NDI outputs, then the
// vertical canvas's groups with its own drawing, and last the sources recorded on their own
// beside each canvas's recording. Counts `output_frames` when a main group, the camera or NDI
// took the frame. A picture that cannot be packed skips the frame for that consumer with its
// text in the error.
Result<void> deliver_frame(ClockShared& shared, PendingFrame& frame, const SpotDrawer& draw_on_spot,
                           const DeliveryDeadline& deadline);

// Draws a group's missing picture with the renderer in the slot (nothing on air or no renderer is
// an error).
SpotDrawer main_canvas_spot_drawer(ClockShared& shared, const PendingFrame& frame);

}  // namespace tandra::clock
