#pragma once
// What the renderer asks a plug-in host for: one frame into one slot, by a deadline.

#include <cstdint>
#include <optional>

namespace tandra::render::plugin_frames {

struct RenderRequest {
    uint64_t id = 0;
    uint8_t slot = 0;
    uint64_t now_ns = 0;       // performance-counter nanoseconds
    uint64_t deadline_ns = 0;  // now_ns plus one frame period
    double dt = 0;             // seconds since the previous request, at most 0.25
    double rate = 0;           // frames per second

    friend bool operator==(const RenderRequest&, const RenderRequest&) = default;
};

// One frame period in nanoseconds: 1 / max(rate, 1) seconds (a rate that is not a number
// counts as 1).
uint64_t frame_period_ns(double rate);

// The request numbered `id` for `slot` at `now_ns`. dt is the time since the previous request,
// or 1 / rate before the first, and never above 0.25 s.
RenderRequest make_render_request(uint64_t id, uint8_t slot, uint64_t now_ns,
                                  std::optional<uint64_t> last_request_ns, double rate);

}  // namespace tandra::render::plugin_frames
