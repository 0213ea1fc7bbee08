#include "whip/attempt/attempt_rates.h"

#include <algorithm>

namespace tandra::whip {

uint32_t total_video_kbps(const WhipConfig& config) {
    uint32_t total = config.base_kbps;
    for (const WhipLayerRate& layer : config.extra_layers) {
        total += layer.kbps;  // wraps as 32-bit arithmetic does
    }
    return total;
}

bool estimation_wanted(const std::optional<std::string>& value) {
    return value && *value == "1";
}

uint64_t initial_estimate_kbps(uint32_t total) {
    return std::max<uint64_t>(total, 300);
}

uint64_t desired_estimate_kbps(uint32_t total, bool audio) {
    const uint64_t x = static_cast<uint64_t>(total) + (audio ? 128 : 0);
    return std::max<uint64_t>(x + x / 4, 400);
}

uint64_t estimate_reset_kbps(uint32_t total) {
    return std::max<uint64_t>(static_cast<uint64_t>(total) * 4, 20000);
}

}  // namespace tandra::whip
