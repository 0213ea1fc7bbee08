#include "render/passes/filter_keys/filter_motion.h"

#include <algorithm>

namespace tandra::render {

bool filter_moves(const FilterMotion& filter, int64_t frame_time_ms) {
    const bool fading =
        std::any_of(filter.fades.begin(), filter.fades.end(), [&](const FilterFade& fade) {
            int64_t end = 0;
            if (__builtin_add_overflow(fade.started_ms, fade.duration_ms, &end)) {
                return fade.duration_ms > 0;
            }
            return end > frame_time_ms;
        });
    return fading || filter.moves_by_itself || filter.activity > 0;
}

int64_t key_time(std::span<const FilterMotion> filters, int64_t frame_time_ms) {
    const bool moving = std::any_of(filters.begin(), filters.end(), [&](const FilterMotion& f) {
        return filter_moves(f, frame_time_ms);
    });
    return moving ? frame_time_ms : 0;
}

}  // namespace tandra::render
