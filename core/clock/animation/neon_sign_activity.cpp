#include "clock/animation/neon_sign_activity.h"

#include "model/neon/neon_settings.h"
#include "model/neon/neon_timing.h"

namespace tandra::clock {

bool neon_signs_change(const IdMap<Source>& sources, int64_t now_ms) {
    for (const auto& [id, source] : sources) {
        if (!source) {
            continue;
        }
        const std::optional<NeonSettings> settings =
            neon_sign_settings(source->type_id, source->props);
        if (settings && neon_is_animating(*settings, read_neon_runs(source->props),
                                          read_neon_bursts(source->props), now_ms)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra::clock
