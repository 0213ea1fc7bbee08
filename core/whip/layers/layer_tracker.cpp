#include "whip/layers/layer_tracker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tandra::whip {
namespace {

float skipped_threshold(bool strict) { return strict ? 2.0f : 5.0f; }

// Sheds the lowest active layer; `restore_recent` says whether the last restore was recent enough
// for this shed to double the wait.
std::optional<uint64_t> shed_lowest(LayerTracker& tracker, bool restore_recent) {
    for (size_t layer = tracker.active.size(); layer-- > 1;) {
        if (tracker.active[layer] == 0) continue;
        tracker.active[layer] = 0;
        tracker.calm_count = 0;
        if (restore_recent && tracker.ticks_since_restore <= 6)
            tracker.restore_wait = std::min(tracker.restore_wait * 2, longest_restore_wait);
        tracker.restore_state = 0;
        return layer;
    }
    return std::nullopt;
}

}  // namespace

LayerTracker new_layer_tracker(size_t layers, bool strict) {
    LayerTracker tracker;
    tracker.active.assign(layers, 1);
    tracker.strict = strict;
    return tracker;
}

std::optional<LayerEvent> shed_one(LayerTracker& tracker, ShedReason reason, float value) {
    const std::optional<uint64_t> layer = shed_lowest(tracker, tracker.restore_state == 1);
    if (!layer) return std::nullopt;
    tracker.skip_count = 0;
    return LayerEvent{reason, value, *layer, false};
}

std::vector<LayerEvent> tick(LayerTracker& tracker, float loss_percent, float cpu_percent,
                             bool skipped_known, float skipped_percent) {
    std::vector<LayerEvent> events;
    if (tracker.active.size() < 2) return events;

    if (tracker.restore_state == 1) {
        ++tracker.ticks_since_restore;
        if (tracker.ticks_since_restore >= tracker.restore_wait) {
            tracker.restore_wait = first_restore_wait;
            tracker.restore_state = 0;
        }
    }
    // Recent for this tick's first shed only.
    bool restore_recent = tracker.restore_state == 1;
    const auto shed = [&](ShedReason reason, float value) {
        const std::optional<uint64_t> layer = shed_lowest(tracker, restore_recent);
        if (!layer) return false;
        restore_recent = false;
        events.push_back(LayerEvent{reason, value, *layer, false});
        return true;
    };

    if (skipped_known && !tracker.hold) {
        if (skipped_percent > skipped_threshold(tracker.strict)) {
            ++tracker.skip_count;
            if (tracker.skip_count >= 2 && shed(ShedReason::skipped, skipped_percent))
                tracker.skip_count = 0;
        } else {
            tracker.skip_count = 0;
        }
    }
    if (cpu_percent > 85) {
        ++tracker.cpu_count;
        if (tracker.cpu_count >= 5 && shed(ShedReason::cpu, cpu_percent)) tracker.cpu_count = 0;
    } else {
        tracker.cpu_count = 0;
    }
    if (loss_percent > 3) {
        ++tracker.loss_count;
        if (tracker.loss_count >= 5 && shed(ShedReason::loss, loss_percent))
            tracker.loss_count = 0;
    }

    const bool share_usable = skipped_known && !std::isnan(skipped_percent) && skipped_percent >= 0;
    if (loss_percent <= 3) tracker.loss_count = 0;
    if (share_usable && loss_percent < 1 && cpu_percent < 60 && skipped_percent < 1) {
        ++tracker.calm_count;
        if (tracker.calm_count >= tracker.restore_wait) {
            const auto off = std::find(tracker.active.begin(), tracker.active.end(), 0);
            if (off != tracker.active.end()) {
                *off = 1;
                events.push_back(LayerEvent{ShedReason::restored, 0,
                                            static_cast<uint64_t>(off - tracker.active.begin()),
                                            true});
                tracker.calm_count = 0;
                tracker.restore_state = 1;
                tracker.ticks_since_restore = 0;
            }
        }
    } else {
        tracker.calm_count = 0;
    }
    return events;
}

std::string layer_summary(const LayerTracker& tracker) {
    const size_t layers = tracker.active.size();
    const size_t on = static_cast<size_t>(std::count(tracker.active.begin(), tracker.active.end(), 1));
    if (on != layers) return fmt::format("{} of {} layers active", on, layers);
    return layers == 1 ? "Single quality" : "All layers healthy";
}

}  // namespace tandra::whip
