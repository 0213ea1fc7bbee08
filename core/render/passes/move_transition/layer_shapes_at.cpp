#include "render/passes/move_transition/layer_shapes_at.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/records/layers/item_motion.h"

namespace tandra::render {

std::optional<LayerTransform> layer_affine_at(const LayoutContext& context, const Item& layer,
                                              LayoutVec frame, int64_t time_ms) {
    Item placed = layer;
    if (layer.motion) {
        ItemGeometry geometry =
            transition_state_at(*layer.motion, layer.placement, layer.crop, time_ms);
        placed.placement = std::move(geometry.placement);
        placed.crop = geometry.crop;
        placed.motion.reset();
    }
    const MeasuredLayer measured = measure_layer(context, placed);
    if (std::holds_alternative<quad_contents::Nothing>(measured.content)) {
        return std::nullopt;
    }
    return layer_transform(placed.placement, measured.natural_size, frame);
}

std::optional<LayoutVec> layer_center(const LayoutContext& context, const Item& layer,
                                      LayoutVec frame, int64_t time_ms) {
    const std::optional<LayerTransform> map = layer_affine_at(context, layer, frame, time_ms);
    if (!map) {
        return std::nullopt;
    }
    return map->apply(0.5, 0.5);
}

std::optional<Transform> equivalent_free_transform(const LayoutContext& context, const Item& layer,
                                                   const Placement& placement, const CropPx& crop,
                                                   LayoutVec frame) {
    Item placed = layer;
    placed.placement = placement;
    placed.crop = crop;
    placed.motion.reset();
    const std::optional<LayerTransform> t = layer_affine_at(context, placed, frame, 0);
    placed.placement = Free{Transform{}};
    const std::optional<LayerTransform> natural = layer_affine_at(context, placed, frame, 0);
    if (!t || !natural) {
        return std::nullopt;
    }
    const bool whole = t->window_min == LayoutVec{0, 0} && t->window_max == LayoutVec{1, 1};
    const double a = std::hypot(natural->x_axis[0], natural->x_axis[1]);
    const double b = std::hypot(natural->y_axis[0], natural->y_axis[1]);
    const double det = t->x_axis[0] * t->y_axis[1] - t->x_axis[1] * t->y_axis[0];
    if ((t->clipped && !whole) || !(a > 1e-12) || !(b > 1e-12) || !(det > 1e-12)) {
        return std::nullopt;
    }
    const double rho = std::atan2(t->x_axis[1], t->x_axis[0]);
    const double across = -t->y_axis[0] * std::sin(rho) + t->y_axis[1] * std::cos(rho);
    const double along = t->y_axis[0] * std::cos(rho) + t->y_axis[1] * std::sin(rho);
    const double skew = std::atan(along / across) * 180 / std::numbers::pi;
    if (!std::isfinite(skew) || std::fabs(skew) > 89) {
        return std::nullopt;
    }
    Transform out;
    out.pos = {t->origin[0], t->origin[1]};
    out.scale = {std::hypot(t->x_axis[0], t->x_axis[1]) / a, across / b};
    out.rotation = rho * 180 / std::numbers::pi;
    out.skew = skew;
    return out;
}

std::optional<LayerShape> layer_shape_at(const LayoutContext& context, const Item& layer,
                                         LayoutVec frame, int64_t time_ms,
                                         const std::optional<Look>& rounding, double keep_inside) {
    std::optional<LayerTransform> map = layer_affine_at(context, layer, frame, time_ms);
    if (!map) {
        return std::nullopt;
    }
    LayerTransform t = *map;
    if (t.clipped) {
        t.origin = {t.origin[0] + t.x_axis[0] * t.window_min[0] + t.y_axis[0] * t.window_min[1],
                    t.origin[1] + t.x_axis[1] * t.window_min[0] + t.y_axis[1] * t.window_min[1]};
        const double across = t.window_max[0] - t.window_min[0];
        const double down = t.window_max[1] - t.window_min[1];
        t.x_axis = {t.x_axis[0] * across, t.x_axis[1] * across};
        t.y_axis = {t.y_axis[0] * down, t.y_axis[1] * down};
    }
    const double width = std::hypot(t.x_axis[0], t.x_axis[1]);
    const double angle = std::atan2(t.x_axis[1], t.x_axis[0]);
    const double height = -t.y_axis[0] * std::sin(angle) + t.y_axis[1] * std::cos(angle);
    if (!(width > 1e-12) || !(height > 1e-12)) {
        return std::nullopt;
    }
    return LayerShape{rounding, t.origin, width, height, angle, keep_inside};
}

std::optional<LayerShape> decorated_layer_shape(const LayoutContext& context, const Item& layer,
                                                LayoutVec frame, int64_t time_ms,
                                                double canvas_scale,
                                                const ContentHasPassFilter& has_pass_filter) {
    double margin = 0;
    if (layer.look && layer.look->border) {
        margin = std::max(layer.look->border->width, 0.0) + std::max(layer.look->border->glow, 0.0);
    }
    if (has_pass_filter && has_pass_filter(layer)) {
        margin += 128;
    }
    std::optional<LayerShape> shape =
        layer_shape_at(context, layer, frame, time_ms, layer.look, layer.clip.keep_inside);
    if (!shape || !(margin > 0)) {
        return shape;
    }
    const double m = margin / std::max(canvas_scale, 1e-9);
    const double c = std::cos(shape->angle);
    const double s = std::sin(shape->angle);
    shape->corner = {shape->corner[0] - m * c + m * s, shape->corner[1] - m * s - m * c};
    shape->width += 2 * m;
    shape->height += 2 * m;
    return shape;
}

std::vector<ClipRegion> reexpress_clip_regions(const LayoutContext& context,
                                               const std::vector<ClipRegion>& regions,
                                               const Item& old_layer, const Item& new_layer,
                                               LayoutVec frame, int64_t time_ms) {
    const bool any_shape = std::any_of(regions.begin(), regions.end(),
                                       [](const ClipRegion& r) { return !r.shapes.empty(); });
    if (!any_shape) {
        return regions;
    }
    const auto from = layer_affine_at(context, old_layer, frame, time_ms);
    const auto to = layer_affine_at(context, new_layer, frame, time_ms);
    if (!from || !to) {
        return regions;
    }
    const double det = from->x_axis[0] * from->y_axis[1] - from->y_axis[0] * from->x_axis[1];
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        return regions;
    }
    // The inverse of the old map's matrix, columns (a, c) and (b, d).
    const double a = from->y_axis[1] / det;
    const double b = -from->y_axis[0] / det;
    const double c = -from->x_axis[1] / det;
    const double d = from->x_axis[0] / det;
    LayerTransform moved;
    moved.x_axis = {to->x_axis[0] * a + to->y_axis[0] * c, to->x_axis[1] * a + to->y_axis[1] * c};
    moved.y_axis = {to->x_axis[0] * b + to->y_axis[0] * d, to->x_axis[1] * b + to->y_axis[1] * d};
    moved.origin = {
        to->origin[0] - moved.x_axis[0] * from->origin[0] - moved.y_axis[0] * from->origin[1],
        to->origin[1] - moved.x_axis[1] * from->origin[0] - moved.y_axis[1] * from->origin[1]};
    std::vector<ClipRegion> out = regions;
    for (ClipRegion& region : out) {
        for (LayerShape& shape : region.shapes) {
            shape = transform_layer_shape(shape, moved);
        }
    }
    return out;
}

}  // namespace tandra::render
