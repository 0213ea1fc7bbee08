#include "model/state/item_at_moment.h"

#include "base/saturate.h"
#include "model/state/reveal_timing.h"

namespace tandra {
namespace {

// Stored start times come from files and clients: the sums saturate instead of overflowing.
int64_t reveal_begin_ms(const Reveal& reveal) {
    return saturating_add(reveal.started_ms, reveal.transition.delay_ms);
}

}  // namespace

ItemGeometry item_geometry_at(const Item& item, int64_t now_ms) {
    if (!item.motion) {
        return {item.placement, item.crop};
    }
    return transition_state_at(*item.motion, item.placement, item.crop, now_ms);
}

std::optional<double> layer_drawn_at(const Item& item, int64_t now_ms) {
    if (!item.reveal) {
        return item.visible ? std::optional<double>(1.0) : std::nullopt;
    }
    const Reveal& reveal = *item.reveal;
    const int64_t end = reveal_end_ms(reveal);
    if (item.visible) {
        // A hide left over from before the layer was shown again no longer counts.
        if (now_ms >= end || !reveal.showing) {
            return 1.0;
        }
        if (now_ms < reveal_begin_ms(reveal)) {
            return std::nullopt;
        }
        return transition_progress_at(reveal, now_ms);
    }
    if (now_ms >= end || reveal.showing) {
        return std::nullopt;
    }
    return transition_progress_at(reveal, now_ms);
}

std::optional<Reveal> running_reveal(const Item& item, int64_t now_ms) {
    if (!item.reveal || item.reveal->showing != item.visible) {
        return std::nullopt;
    }
    if (reveal_begin_ms(*item.reveal) <= now_ms && now_ms < reveal_end_ms(*item.reveal)) {
        return item.reveal;
    }
    return std::nullopt;
}

}  // namespace tandra
