#include "render/passes/move_transition/move_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace tandra::render {
namespace {

constexpr double radians_per_degree = std::numbers::pi / 180;

Transform full_frame_transform(double aspect) {
    Transform transform;
    Bounds bounds;
    bounds.kind = BoundsKind::stretch;
    bounds.size = {aspect, 1};
    transform.bounds = bounds;
    return transform;
}

void scale_size(Transform& transform, double s) {
    transform.scale.first *= s;
    transform.scale.second *= s;
    if (transform.bounds) {
        transform.bounds->size.first *= s;
        transform.bounds->size.second *= s;
    }
}

}  // namespace

GlideSettleState glide_settle_at(double progress, uint32_t duration_ms) {
    GlideSettleState settle;
    if (duration_ms == 0 || !std::isfinite(progress)) {
        return settle;
    }
    settle.window = std::min(320.0 / duration_ms, 0.4);
    const double u = (progress - (1 - settle.window)) / settle.window;
    if (!(u > 0 && u < 1)) {
        return settle;
    }
    const double k = (1 - u) * (1 - u);
    settle.active = true;
    settle.tilt_degrees = k * std::sin(3 * std::numbers::pi * u) * 3.525;
    settle.breathe = 1 + k * std::sin(2 * std::numbers::pi * u) * 0.0246;
    return settle;
}

LayoutVec edge_offset(MoveFrom from, LayoutVec centre, double aspect) {
    const double w = aspect;
    const double h = 1;
    switch (from) {
        case MoveFrom::in_place:
            return {0, 0};
        case MoveFrom::left:
            return {-(w + centre[0]), 0};
        case MoveFrom::right:
            return {2 * w - centre[0], 0};
        case MoveFrom::top:
            return {0, -(h + centre[1])};
        case MoveFrom::bottom:
            return {0, 2 * h - centre[1]};
        case MoveFrom::center:
            return {w / 2 - centre[0], h / 2 - centre[1]};
    }
    return {0, 0};
}

EdgePlacement edge_placement(const Placement& placement, std::optional<LayoutVec> centre,
                             const MoveEdge& edge, double amount, double aspect) {
    const LayoutVec c = centre.value_or(LayoutVec{aspect / 2, 0.5});
    const LayoutVec offset = edge_offset(edge.from, c, aspect);
    EdgePlacement out;
    const auto* free = std::get_if<Free>(&placement);
    out.transform = free != nullptr ? free->transform : full_frame_transform(aspect);
    Transform& t = out.transform;
    t.pos.first += amount * offset[0];
    t.pos.second += amount * offset[1];
    if (edge.zoom) {
        const double s = std::max(1 - amount, 0.0001);
        const double px = c[0] + amount * offset[0];
        const double py = c[1] + amount * offset[1];
        t.pos = {px + s * (t.pos.first - px), py + s * (t.pos.second - py)};
        scale_size(t, s);
    }
    if (edge.fade) {
        out.opacity = static_cast<float>(1 - amount);
    }
    return out;
}

Transform with_glide_extras(const Transform& transform, LayoutVec centre, LayoutVec offset,
                            const GlideSettleState& settle) {
    Transform out = transform;
    const double tilt = settle.active ? settle.tilt_degrees : 0;
    const double breathe = settle.active ? settle.breathe : 1;
    const double c = std::cos(tilt * radians_per_degree);
    const double s = std::sin(tilt * radians_per_degree);
    const double dx = transform.pos.first - centre[0];
    const double dy = transform.pos.second - centre[1];
    out.pos = {centre[0] + offset[0] + breathe * (c * dx - s * dy),
               centre[1] + offset[1] + breathe * (s * dx + c * dy)};
    scale_size(out, breathe);
    out.rotation += tilt;
    return out;
}

std::vector<size_t> leaving_layer_order(const std::vector<std::optional<size_t>>& anchors) {
    std::vector<size_t> order(anchors.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (anchors[a].has_value() != anchors[b].has_value()) {
            return !anchors[a].has_value();
        }
        return anchors[a] && *anchors[a] < *anchors[b];
    });
    return order;
}

}  // namespace tandra::render
