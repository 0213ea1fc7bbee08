#include "output/encode_setup/encode_settings.h"

#include <algorithm>

namespace tandra::output {

EncodeTiming encode_timing(const EncodeSettings& settings) {
    // 64-bit throughout: 32-bit rates multiplied by seconds or by 30 would wrap.
    const uint64_t num = std::max<uint64_t>(settings.fps_num, 1);
    const uint64_t den = std::max<uint64_t>(settings.fps_den, 1);
    const uint64_t keyint = std::max<uint64_t>(settings.keyint_seconds, 1);
    EncodeTiming timing;
    timing.frame_interval = std::chrono::nanoseconds(
        static_cast<int64_t>(static_cast<long double>(den) * 1'000'000'000.0L / num));
    timing.keyframe_frames = std::max<uint64_t>(1, num * keyint / den);
    timing.keyframe_seconds =
        static_cast<double>(den) * static_cast<double>(timing.keyframe_frames) / num;
    const uint64_t per_thirty = 30 * den;
    timing.gap_limit = std::max<uint64_t>(2, (num + per_thirty - 1) / per_thirty);
    return timing;
}

}  // namespace tandra::output
