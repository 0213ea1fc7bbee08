#pragma once
// The program's drawings whose copies come back from the card a tick later: the shape each one
// was asked for, kept by its ticket until the copy is collected, and the copies turned into the
// clock's frame record.

#include <cstdint>
#include <map>

#include "base/error.h"
#include "clock/program_source.h"
#include "render/frame/frames/frame_outputs.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/frames/frame_ticket.h"

namespace tandra::clock {

// The preview copy as BGRA rows of width x height and, with `nv12`, the NV12 copy as the
// encoders' picture; an error when a copy asked for did not come back.
Result<DrawnFrame> program_frame_picture(render::FrameOutputs outputs, uint32_t width,
                                         uint32_t height, bool nv12);

class ProgramCopies {
  public:
    // Keeps what the drawing under `ticket` was asked for; the clock's ticket for it.
    ReadbackTicket started(const render::FrameTicket& ticket, uint32_t width, uint32_t height,
                           bool nv12);
    // Not arrived (only when not waiting), the frame, or why its copy failed; a copy that is
    // collected or failed is forgotten.
    Result<ReadbackPoll> poll(render::FrameRoad& road, const ReadbackTicket& ticket, bool wait);
    // With every place for a copy in flight taken, the oldest copy is waited for and kept here
    // until its ticket is polled, so the next drawing is not refused.
    void make_room(render::FrameRoad& road);

  private:
    struct Shape {
        uint32_t width = 0;
        uint32_t height = 0;
        bool nv12 = false;
    };
    Result<ReadbackPoll> collect(render::FrameRoad& road, uint64_t frame_number, bool wait);

    std::map<uint64_t, Shape> shapes_;                 // by frame number on this renderer
    std::map<uint64_t, Result<ReadbackPoll>> waited_;  // collected to make room, not polled yet
};

}  // namespace tandra::clock
