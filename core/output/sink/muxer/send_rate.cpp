#include "output/sink/muxer/send_rate.h"

#include <cmath>
#include <limits>

namespace tandra::output {
namespace {

uint64_t gain(uint64_t now, uint64_t before) {
    return now > before ? now - before : 0;
}

uint64_t bits_per_second(double value) {
    if (!(value > 0)) {
        return 0;  // negative or not a number
    }
    if (value >= static_cast<double>(std::numeric_limits<uint64_t>::max())) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}

}  // namespace

void update_send_rate(SendRateWindow& window, SinkStatus& status,
                      std::chrono::steady_clock::time_point now) {
    if (!window.started) {
        window = {now, status.bytes, status.video_frames};
        return;
    }
    const std::chrono::duration<double> passed = now - *window.started;
    if (passed < std::chrono::seconds(1)) {
        return;
    }
    const double seconds = passed.count();
    status.send_bps = bits_per_second(
        static_cast<double>(gain(status.bytes, window.bytes)) * 8.0 / seconds);
    status.fps = static_cast<double>(gain(status.video_frames, window.video_frames)) / seconds;
    window = {now, status.bytes, status.video_frames};
}

}  // namespace tandra::output
