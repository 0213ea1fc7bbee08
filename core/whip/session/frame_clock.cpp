#include "whip/session/frame_clock.h"

#include <algorithm>
#include <chrono>

namespace tandra::whip {

namespace {

// A century: far beyond any stream, and well within the clock's range.
constexpr double longest_span_seconds = 100.0 * 365 * 24 * 3600;

webrtc::Duration media_span(uint64_t media_time, uint32_t clock_rate) {
    double seconds =
        static_cast<double>(media_time) / static_cast<double>(clock_rate == 0 ? 1 : clock_rate);
    seconds = std::min(seconds, longest_span_seconds);
    return std::chrono::duration_cast<webrtc::Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

webrtc::Instant frame_wall_time(std::optional<webrtc::Instant>& origin, uint64_t media_time,
                                uint32_t clock_rate, webrtc::Instant now) {
    const webrtc::Duration span = media_span(media_time, clock_rate);
    if (!origin) {
        const webrtc::Duration since_start = now.time_since_epoch();
        origin = span > since_start ? now : now - span;
    }
    return *origin + span;
}

}  // namespace tandra::whip
