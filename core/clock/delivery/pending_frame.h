#pragma once
// One tick's pictures on their way to the consumers: the main drawing with what the preview
// wanted of it, the further sizes drawn for outputs, and the vertical canvas drawn for its own.

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "clock/draw_decision.h"
#include "clock/grid/grid_time.h"
#include "clock/program_source.h"

namespace tandra::clock {

// One read-back of the frame: pending while its ticket is set, ready with its frame, failed, or
// absent (nothing was drawn). Only a ready slot gives its consumers a picture.
struct ReadbackSlot {
    std::optional<ReadbackTicket> ticket;
    std::optional<DrawnFrame> frame;
    bool failed = false;

    bool pending() const { return ticket.has_value(); }
};

// A drawing's slot: its frame when the copy came back at once, else its ticket to poll.
inline ReadbackSlot readback_slot_of(StartedFrame started) {
    ReadbackSlot slot;
    if (ReadbackTicket* ticket = std::get_if<ReadbackTicket>(&started)) {
        slot.ticket = *ticket;
    } else {
        slot.frame = std::get<DrawnFrame>(std::move(started));
    }
    return slot;
}

struct PendingMain {
    ReadbackSlot slot;
    FrameSize encode_size;
    bool mailbox_wanted = false;  // the preview wanted a size and needed a new picture
    FrameSize preview_size;
    // Whether the previews took mailbox pictures when the frame was drawn: a frame drawn before
    // a switch is not put into a mailbox the switch emptied.
    bool mailbox_flag = false;
};

struct ExtraPicture {
    FrameSize size;
    ReadbackSlot slot;
};

// The vertical canvas drawn for its encoders at the size the first due vertical group needs.
struct PendingVertical {
    ReadbackSlot slot;
    FrameSize encode_size;
};

struct PendingFrame {
    GridInstant pts;
    uint64_t frame_no = 0;
    int64_t unix_ms = 0;
    TickSnapshot snapshot;
    std::optional<PendingMain> main;
    std::vector<ExtraPicture> extra_pictures;
    std::optional<PendingVertical> vertical;
};

}  // namespace tandra::clock
