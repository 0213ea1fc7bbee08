#pragma once
// The name of a submitted frame: which renderer it went to (a renderer made again after a device
// loss has a new id) and its number there.

#include <cstdint>

namespace tandra::render {

struct FrameTicket {
    uint64_t renderer_id = 0;
    uint64_t frame_number = 0;

    friend bool operator==(const FrameTicket&, const FrameTicket&) = default;
};

}  // namespace tandra::render
