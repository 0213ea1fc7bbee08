#include "render/frame/previews/thumbnail_schedule.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render::previews {

double thumbnail_progress(uint32_t frame, uint32_t frames) {
    const double last = static_cast<double>(std::max<uint32_t>(frames, 2) - 1);
    return std::clamp(static_cast<double>(frame) / last * 1.3 - 0.15, 0.0, 1.0);
}

uint64_t thumbnail_time_ms(double progress, uint64_t duration_ms) {
    return saturating_to_int<uint64_t>(progress * static_cast<double>(std::max<uint64_t>(duration_ms, 1)));
}

uint32_t stinger_frame_index(double progress, uint32_t count) {
    const uint32_t frames = std::max<uint32_t>(count, 1);
    const uint32_t index = saturating_to_int<uint32_t>(std::floor(progress * frames));
    return std::min(frames - 1, index);
}

double stinger_cut_ms(double point, bool in_frames, std::optional<double> frame_rate) {
    if (!in_frames) {
        return point;
    }
    const double rate =
        frame_rate && std::isfinite(*frame_rate) && *frame_rate > 0 ? *frame_rate : 30.0;
    return point / rate * 1000.0;
}

}  // namespace tandra::render::previews
