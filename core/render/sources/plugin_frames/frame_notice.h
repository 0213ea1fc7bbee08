#pragma once
// One answer of a plug-in host as the plug-in manager delivers it.

#include <cstdint>
#include <optional>
#include <string>

namespace tandra::render::plugin_frames {

struct FrameNotice {
    uint8_t slot = 0;
    uint32_t generation = 0;
    uint64_t fence_value = 0;  // Direct3D 12 only
    uint64_t request_id = 0;
    // Performance-counter nanoseconds: when the host began the frame and when it finished it;
    // 0 when unknown. Only the statistics read them.
    uint64_t started_ns = 0;
    uint64_t finished_ns = 0;
    uint32_t timing = 0;
    // A notice with a text is an answer without a picture.
    std::optional<std::string> text;
};

// A frame's delivery latency as the statistics take it: seconds and nanoseconds, the
// nanoseconds 10^9 when unknown (no finish time, or one after `now_ns`).
struct FrameLatency {
    uint64_t seconds = 0;
    uint32_t nanoseconds = 1'000'000'000;

    friend bool operator==(const FrameLatency&, const FrameLatency&) = default;
};

FrameLatency delivery_latency(const FrameNotice& notice, uint64_t now_ns);

}  // namespace tandra::render::plugin_frames
