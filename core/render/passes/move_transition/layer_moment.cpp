#include "render/passes/move_transition/layer_moment.h"

#include <utility>

#include "model/records/layers/item_motion.h"

namespace tandra::render {

Item layer_settled_at(const Item& layer, int64_t time_ms) {
    Item out = layer;
    if (layer.motion) {
        ItemGeometry geometry =
            transition_state_at(*layer.motion, layer.placement, layer.crop, time_ms);
        out.placement = std::move(geometry.placement);
        out.crop = geometry.crop;
        out.opacity = item_opacity_at(*layer.motion, layer.opacity, time_ms);
        out.motion.reset();
    }
    return out;
}

Placement whole_canvas_as_free(const Placement& placement, LayoutVec frame) {
    if (std::holds_alternative<Free>(placement)) {
        return placement;
    }
    Transform t;
    Bounds bounds;
    bounds.kind = BoundsKind::stretch;
    bounds.size = {frame[0], frame[1]};
    t.bounds = bounds;
    return Free{t};
}

}  // namespace tandra::render
