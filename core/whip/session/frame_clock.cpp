#include "whip/session/frame_clock.h"

#include <chrono>

namespace tandra::whip {

namespace {

webrtc::Duration media_span(uint64_t media_time, uint32_t clock_rate) {
    const double seconds =
        static_cast<double>(media_time) / static_cast<double>(clock_rate == 0 ? 1 : clock_rate);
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
