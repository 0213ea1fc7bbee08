#include "render/common/audio_levels/audio_levels.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

std::string meter_key(const Uuid& source) {
    return "NodeId(" + uuid_text(source) + ")";
}

std::optional<float> source_level(const MeterLevels& meters, const Uuid& source) {
    const auto found = meters.find(meter_key(source));
    if (found == meters.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<float> loudest_level(const MeterLevels& meters, std::span<const Uuid> selection) {
    std::optional<float> loudest;
    for (const Uuid& source : selection) {
        const std::optional<float> level = source_level(meters, source);
        if (!level) {
            continue;
        }
        if (!loudest || std::isnan(*loudest) || *level > *loudest) {
            loudest = level;
        }
    }
    return loudest;
}

float normalize_level(bool active, float level_db, double floor_db) {
    if (!active || !std::isfinite(level_db)) {
        return 0.0f;
    }
    const double span = std::max(-6.0 - floor_db, 1.0);
    const double share = (level_db - floor_db) / span;
    // A NaN floor makes the share NaN: no level.
    return std::isnan(share) ? 0.0f : static_cast<float>(std::clamp(share, 0.0, 1.0));
}

float smooth_level(float current, float target, double elapsed_ms, uint32_t rise_ms,
                   uint32_t fall_ms) {
    const double constant = std::max<double>(target > current ? rise_ms : fall_ms, 1.0);
    const double f = std::exp(-std::max(elapsed_ms, 0.0) / constant);
    const float next = static_cast<float>(current + (double{target} - current) * (1.0 - f));
    return std::fabs(next - target) < 0.001f ? target : next;
}

double level_response(double value, const LevelFollowing& settings, float level) {
    const double share = std::clamp(settings.share, 0.0, 1.0);
    const double clamped = std::clamp(static_cast<double>(level), 0.0, 1.0);
    const double base = std::max(value, 0.0) * share;
    const double lift = std::max(settings.gain, 0.0) * clamped;
    const double limit = std::isnan(settings.limit) ? base : settings.limit;
    const double cap = std::max(base, limit);
    const double sum = base + lift;
    return std::isnan(sum) ? cap : std::min(sum, cap);
}

}  // namespace tandra::render
