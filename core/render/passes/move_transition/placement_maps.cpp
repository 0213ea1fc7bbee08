#include "render/passes/move_transition/placement_maps.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {
namespace {

constexpr double radians_per_degree = 0.017453292519943295;

LayoutVec combine(const LayoutVec& a, double ka, const LayoutVec& b, double kb) {
    return {a[0] * ka + b[0] * kb, a[1] * ka + b[1] * kb};
}

}  // namespace

std::optional<Placement> placement_through_affine(const Placement& placement,
                                                  const LayerTransform& map, double width,
                                                  double height, double outer_height) {
    Transform t;
    if (const auto* free = std::get_if<Free>(&placement)) {
        t = free->transform;
    } else {
        Bounds bounds;
        bounds.kind = BoundsKind::stretch;
        bounds.size = {width / height, 1};
        t.bounds = bounds;
    }
    const double theta = t.rotation * radians_per_degree;
    const double phi = t.skew * radians_per_degree;
    const LayoutVec x1 = combine(map.x_axis, std::cos(theta), map.y_axis, std::sin(theta));
    const LayoutVec y1 = combine(map.x_axis, -std::sin(theta), map.y_axis, std::cos(theta));
    const LayoutVec y2 = combine(y1, 1, x1, std::tan(phi));
    if (!(x1[0] * y2[1] - x1[1] * y2[0] > 1e-12)) {
        return std::nullopt;
    }
    const double rho = std::atan2(x1[1], x1[0]);
    const double across = -y2[0] * std::sin(rho) + y2[1] * std::cos(rho);
    const double along = y2[0] * std::cos(rho) + y2[1] * std::sin(rho);
    const double skew = std::atan(along / across) / radians_per_degree;
    if (!std::isfinite(skew) || std::fabs(skew) > 89) {
        return std::nullopt;
    }
    const double nx = std::hypot(x1[0], x1[1]);
    const double ny = across;
    const double o = height / std::max(outer_height, 1e-12);
    if (t.bounds) {
        t.bounds->stretch = {t.bounds->stretch.first * nx / o, t.bounds->stretch.second * ny / o};
        t.bounds->size = {t.bounds->size.first * o, t.bounds->size.second * o};
    } else {
        t.scale = {t.scale.first * nx / o, t.scale.second * ny / o};
    }
    t.pos = {map.origin[0] + map.x_axis[0] * t.pos.first + map.y_axis[0] * t.pos.second,
             map.origin[1] + map.x_axis[1] * t.pos.first + map.y_axis[1] * t.pos.second};
    t.three_d = Turn3d{};
    t.rotation = rho / radians_per_degree;
    t.skew = skew;
    return Free{t};
}

}  // namespace tandra::render
