#include "render/frame/frame_pass/live_start_check.h"

#include "model/state/live_source_kinds.h"
#include "render/sources/live/live_queries.h"

namespace tandra::render {

bool nested_scene_waits_for_live_source(FramePhases& phases, const ModelState& snapshot,
                                        const Uuid& canvas, const Uuid& nested_scene,
                                        int64_t now_ms) {
    const LiveRecords* live = phases.live_records();
    if (live == nullptr) {
        return false;
    }
    for (const Uuid& id : phases.visible_sources(snapshot, canvas, nested_scene, now_ms)) {
        const auto* source = snapshot.sources.find(id);
        if (source != nullptr && source_kind_is_live((*source)->type_id) &&
            live_source_starting(*live, id)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra::render
