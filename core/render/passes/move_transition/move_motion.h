#pragma once
// How single layers move in a Move transition frame: leaving and arriving along an edge (slid
// off a side, shrunk, faded), the soft settle at the end of a glide (a small tilt and breathe),
// the arc and settle laid on a glided placement, and the order the leaving layers are drawn in.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/records/layers/placement.h"
#include "model/records/transitions/transition_move.h"
#include "render/composition/layout_spine/layer_transform.h"

namespace tandra::render {

// The settle of the glide's last stretch: w = min(320 / length, 0.4) of the transition, active
// while 0 < u < 1 with u = (p - (1 - w)) / w; then k = (1 - u)^2, the tilt k sin(3 pi u) x 3.525
// degrees and the breathe 1 + k sin(2 pi u) x 0.0246.
struct GlideSettleState {
    bool active = false;
    double window = 0;
    double tilt_degrees = 0;
    double breathe = 1;
};
GlideSettleState glide_settle_at(double progress, uint32_t duration_ms);

// How far an edge moves a layer whose centre is `centre` in a frame `aspect` x 1: left ends its
// centre at x = -aspect, right at 2 aspect, top at y = -1, bottom at y = 2, center at the frame's
// middle.
LayoutVec edge_offset(MoveFrom from, LayoutVec centre, double aspect);

struct EdgePlacement {
    Transform transform;
    std::optional<float> opacity;  // the override a fading edge gives
};

// A layer's placement (its own motion already applied) moved by amount a along the edge: the
// whole canvas counts as a free transform stretched over aspect x 1; the position moves by
// a x offset, and with zoom it and the size shrink by max(1 - a, 0.0001) about the moved centre.
// A layer without a centre moves from the frame's middle.
EdgePlacement edge_placement(const Placement& placement, std::optional<LayoutVec> centre,
                             const MoveEdge& edge, double amount, double aspect);

// The arc offset and the settle laid on a glided free placement whose centre is `centre`: the
// position turned by the tilt and scaled by the breathe about the centre, then moved by the
// offset; scale and bounds grown by the breathe and the rotation by the tilt.
Transform with_glide_extras(const Transform& transform, LayoutVec centre, LayoutVec offset,
                            const GlideSettleState& settle);

// The leaving layers' anchors (their nearest matched layer's place in the incoming draw order)
// ordered stably: those without an anchor first, then by anchor. Gives indices into `anchors`.
std::vector<size_t> leaving_layer_order(const std::vector<std::optional<size_t>>& anchors);

}  // namespace tandra::render
