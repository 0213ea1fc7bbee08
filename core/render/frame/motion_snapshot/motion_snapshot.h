#pragma once
// What is still moving on the renderer's side, for threads that must not touch the renderer: the
// transitions running on the canvases, the filter settings fading and the sources with work still
// pending, copied on the render thread after each tick into one self-contained record. The
// latest record sits in a process-wide slot behind a lock, so a reader always gets the whole
// record of one tick, never a mix of two.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/fade.h"
#include "model/state/model_state.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra::render {

// A filter's fading setting: the filter's id and the setting's name.
using FadeKey = std::pair<Uuid, std::string>;
using FadeTable = std::map<FadeKey, Fade>;

struct MotionSnapshot {
    bool present = false;  // set in every record made here; the slot starts without one
    uint64_t clock_value = 0;
    std::vector<RunningTransition> transitions;  // one per canvas that has one, in table order
    FadeTable fades;
    std::set<Uuid> pending_ids;  // the sources of both pending-work tables, each once
};

// The fades of every filter of the collection's sources and scenes.
FadeTable filter_fades(const ModelState& snapshot);

MotionSnapshot motion_snapshot(std::span<const RunningTransition> transitions,
                               const FadeTable& fades, std::span<const Uuid> pending,
                               std::span<const Uuid> waiting, uint64_t clock_value);

// Replaces the slot's record.
void store_motion_snapshot(MotionSnapshot snapshot);
// A copy of the slot's record; one that is not present before the first store.
MotionSnapshot latest_motion_snapshot();

}  // namespace tandra::render
