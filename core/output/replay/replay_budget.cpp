#include "output/replay/replay_budget.h"

#include <algorithm>

#include "output/replay/replay_buffer.h"

namespace tandra::output {

uint64_t replay_budget_bytes(uint32_t seconds, uint32_t video_kbps, uint64_t audio_tracks,
                             uint32_t margin_seconds) {
    constexpr uint64_t audio_kbps = 192;
    const uint64_t length = std::min(seconds, replay_most_seconds) +
                            uint64_t{std::max<uint32_t>(margin_seconds, 1)};
    const uint64_t kbps = std::max<uint64_t>(audio_tracks, 1) * audio_kbps + video_kbps;
    return length * (kbps * 1000 / 8);
}

}  // namespace tandra::output
