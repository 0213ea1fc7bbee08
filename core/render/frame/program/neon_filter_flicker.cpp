#include "render/frame/program/neon_filter_flicker.h"

#include <algorithm>

#include "model/neon/neon_ignition.h"
#include "model/neon/neon_random.h"
#include "render/passes/layer_filters/shape_filter_settings.h"

namespace tandra::clock {

float neon_filter_flicker(const Filter& filter, std::optional<int64_t> time_ms) {
    const render::NeonFilterSettings settings = render::read_neon_filter_settings(filter.props);
    if ((!settings.flicker_on && settings.idle_flicker == 0) || !time_ms) {
        return 1.0f;
    }
    // A tube that flickers without an idle rate flickers lively.
    const IdleFlicker kind = settings.idle_flicker == 2   ? IdleFlicker::occasional
                             : settings.idle_flicker == 1 ? IdleFlicker::rare
                                                          : IdleFlicker::lively;
    uint64_t hi = 0;
    uint64_t lo = 0;
    for (size_t k = 0; k < 8; ++k) {
        hi = (hi << 8) | filter.id.bytes[k];
        lo = (lo << 8) | filter.id.bytes[8 + k];
    }
    const uint64_t seed = neon::mix(lo ^ neon::mix(hi + neon::golden));
    return std::clamp(flicker_level(seed, kind, *time_ms, 0), 0.0f, 1.0f);
}

}  // namespace tandra::clock
