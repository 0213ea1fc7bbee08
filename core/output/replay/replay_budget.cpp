#include "output/replay/replay_budget.h"

#include <algorithm>
#include <limits>

#include "output/replay/replay_buffer.h"

namespace tandra::output {

uint64_t replay_budget_bytes(uint32_t seconds, uint32_t video_kbps, uint64_t audio_tracks,
                             uint32_t margin_seconds) {
    constexpr uint64_t audio_kbps = 192;
    const uint64_t length =
        std::min(seconds, replay_most_seconds) + uint64_t{std::max<uint32_t>(margin_seconds, 1)};
    // kbit/s × 1000 ÷ 8 is bytes a second. Saturating: a track count no output has gives the
    // largest budget, never a small one.
    uint64_t kbps = 0;
    uint64_t per_second = 0;
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(std::max<uint64_t>(audio_tracks, 1), audio_kbps, &kbps) ||
        __builtin_add_overflow(kbps, uint64_t{video_kbps}, &kbps) ||
        __builtin_mul_overflow(kbps, uint64_t{125}, &per_second) ||
        __builtin_mul_overflow(length, per_second, &bytes)) {
        return std::numeric_limits<uint64_t>::max();
    }
    return bytes;
}

}  // namespace tandra::output
