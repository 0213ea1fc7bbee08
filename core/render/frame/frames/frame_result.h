#pragma once
// What drawing one frame produced besides its picture, and the two timing figures its read-back
// adds.

#include <cstdint>

namespace tandra::render {

struct FrameResult {
    uint64_t layers = 0;
    uint64_t quads = 0;
    uint64_t bind_groups = 0;  // made for this frame
    uint32_t width = 0;        // output size
    uint32_t height = 0;
    bool lighting = false;
    double readback_wait_ms = 0;    // time spent waiting for the card
    double since_started_ms = 0;    // from the start of the frame's work to its pixels

    friend bool operator==(const FrameResult&, const FrameResult&) = default;
};

}  // namespace tandra::render
