#include "model/records/layers/item_motion.h"

#include <cmath>
#include <utility>

#include "model/records/values/timed_change.h"

namespace tandra {
namespace {

using Pair = std::pair<double, double>;

// Rounded half away from zero; a curve that overshoots can carry it past either end of the
// range, and not-a-number has no pixel count.
uint32_t crop_edge_between(uint32_t from, uint32_t to, double eased) {
    const double v = std::round(between(from, to, eased));
    if (!(v > 0)) {
        return 0;
    }
    if (v >= 4294967295.0) {
        return 4294967295u;
    }
    return static_cast<uint32_t>(v);
}

Pair pair_between(const Pair& from, const Pair& to, double eased) {
    return {between(from.first, to.first, eased), between(from.second, to.second, eased)};
}

Turn3d turn_between(const Turn3d& from, const Turn3d& to, double eased) {
    return {between(from.yaw, to.yaw, eased), between(from.pitch, to.pitch, eased),
            between(from.roll, to.roll, eased), between(from.fov, to.fov, eased),
            between(from.depth, to.depth, eased)};
}

// Rotation runs as a plain number: 350 to 10 passes through 180, not the shorter way round.
Transform transform_between(const Transform& from, const Transform& to, double eased) {
    Transform out = to;
    out.pos = pair_between(from.pos, to.pos, eased);
    out.anchor = pair_between(from.anchor, to.anchor, eased);
    out.scale = pair_between(from.scale, to.scale, eased);
    out.rotation = between(from.rotation, to.rotation, eased);
    out.skew = between(from.skew, to.skew, eased);
    out.three_d = turn_between(from.three_d, to.three_d, eased);
    if (from.bounds && to.bounds && from.bounds->kind == to.bounds->kind) {
        out.bounds->size = pair_between(from.bounds->size, to.bounds->size, eased);
        out.bounds->align = pair_between(from.bounds->align, to.bounds->align, eased);
        out.bounds->stretch = pair_between(from.bounds->stretch, to.bounds->stretch, eased);
    }
    return out;
}

}  // namespace

ItemGeometry transition_state_at(const Motion& motion, const Placement& placement,
                                 const CropPx& crop, int64_t now_ms) {
    const auto eased =
        eased_progress_at(motion.started_ms, motion.duration_ms, motion.easing, now_ms);
    if (!eased) {
        return {placement, crop};
    }
    const CropPx& from = motion.from_crop;
    ItemGeometry out{placement,
                     {crop_edge_between(from.left, crop.left, *eased),
                      crop_edge_between(from.top, crop.top, *eased),
                      crop_edge_between(from.right, crop.right, *eased),
                      crop_edge_between(from.bottom, crop.bottom, *eased)}};
    const Free* from_free = std::get_if<Free>(&motion.from_placement);
    const Free* to_free = std::get_if<Free>(&placement);
    if (from_free && to_free) {
        out.placement = Free{transform_between(from_free->transform, to_free->transform, *eased)};
    }
    return out;
}

double item_opacity_at(const Motion& motion, double opacity, int64_t now_ms) {
    if (!motion.from_opacity) {
        return opacity;
    }
    const auto eased =
        eased_progress_at(motion.started_ms, motion.duration_ms, motion.easing, now_ms);
    return eased ? between(*motion.from_opacity, opacity, *eased) : opacity;
}

}  // namespace tandra
