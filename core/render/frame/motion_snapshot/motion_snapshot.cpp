#include "render/frame/motion_snapshot/motion_snapshot.h"

#include <mutex>

namespace tandra::render {
namespace {

struct MotionSlot {
    std::mutex lock;  // "motion snapshot"
    MotionSnapshot snapshot;
};

MotionSlot& slot() {
    static MotionSlot shared;
    return shared;
}

void add_fades(FadeTable& table, const std::vector<Filter>& filters) {
    for (const Filter& filter : filters) {
        for (const auto& [setting, fade] : filter.fades) {
            table.insert_or_assign(FadeKey{filter.id, setting}, fade);
        }
    }
}

}  // namespace

FadeTable filter_fades(const ModelState& snapshot) {
    FadeTable table;
    for (const auto& [id, source] : snapshot.sources) {
        if (source) {
            add_fades(table, source->filters);
        }
    }
    for (const auto& [id, scene] : snapshot.scenes) {
        if (scene) {
            add_fades(table, scene->filters);
        }
    }
    return table;
}

MotionSnapshot motion_snapshot(std::span<const RunningTransition> transitions,
                               const FadeTable& fades, std::span<const Uuid> pending,
                               std::span<const Uuid> waiting, uint64_t clock_value) {
    MotionSnapshot out;
    out.present = true;
    out.clock_value = clock_value;
    out.transitions.assign(transitions.begin(), transitions.end());
    out.fades = fades;
    out.pending_ids.insert(pending.begin(), pending.end());
    out.pending_ids.insert(waiting.begin(), waiting.end());
    return out;
}

void store_motion_snapshot(MotionSnapshot snapshot) {
    MotionSnapshot replaced;
    {
        std::scoped_lock hold(slot().lock);
        replaced = std::exchange(slot().snapshot, std::move(snapshot));
    }
    // The old record goes outside the lock.
}

MotionSnapshot latest_motion_snapshot() {
    std::scoped_lock hold(slot().lock);
    return slot().snapshot;
}

}  // namespace tandra::render
