#include "render/passes/move_transition/layer_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandra::render {
namespace {

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}

Rgba lerp(const Rgba& a, const Rgba& b, double t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// A single radius counts as four equal corners wherever two roundings meet.
CornerRadii corner_radii(const Look& look) {
    return look.radii.value_or(CornerRadii{look.radius, look.radius, look.radius, look.radius});
}

const Look& square_corners() {
    static const Look square{Shape::rounded, 0, CornerRadii{0, 0, 0, 0}, std::nullopt};
    return square;
}

// Entry i of a colour list, the last one standing in past its end.
Rgba colour_at(const std::vector<Rgba>& colours, size_t i, const std::vector<Rgba>& other) {
    if (colours.empty()) {
        return other[i];
    }
    return colours[std::min(i, colours.size() - 1)];
}

double dot(const LayoutVec& a, const LayoutVec& b) {
    return a[0] * b[0] + a[1] * b[1];
}

LayoutVec add_scaled(const LayoutVec& a, const LayoutVec& b, double k) {
    return {a[0] + b[0] * k, a[1] + b[1] * k};
}

}  // namespace

std::optional<Look> interpolate_shape_rounding(const std::optional<Look>& a,
                                               const std::optional<Look>& b, double t) {
    if (!b) {
        return std::nullopt;
    }
    if (!a || t >= 1 || *a == *b) {
        return b;
    }
    Look out = *b;
    out.radius = lerp(a->radius, b->radius, t);
    if (a->radii || b->radii) {
        const CornerRadii from = corner_radii(*a);
        const CornerRadii to = corner_radii(*b);
        CornerRadii radii{};
        for (size_t i = 0; i < radii.size(); ++i) {
            radii[i] = lerp(from[i], to[i], t);
        }
        out.radii = radii;
    }
    if (a->border && b->border) {
        Border& border = *out.border;
        border.width = lerp(a->border->width, b->border->width, t);
        border.glow = lerp(a->border->glow, b->border->glow, t);
        const std::vector<Rgba>& from = a->border->colors;
        const std::vector<Rgba>& to = b->border->colors;
        border.colors.resize(std::max(from.size(), to.size()));
        for (size_t i = 0; i < border.colors.size(); ++i) {
            border.colors[i] = lerp(colour_at(from, i, to), colour_at(to, i, from), t);
        }
    }
    return out;
}

LayerShape interpolate_layer_shape(double t, const std::optional<LayerTransform>& extra,
                                   const LayerShape& a, const LayerShape& b) {
    LayerShape out;
    if (t <= 0) {
        out = a;
    } else if (t >= 1) {
        out = b;
    } else {
        out.corner = {lerp(a.corner[0], b.corner[0], t), lerp(a.corner[1], b.corner[1], t)};
        out.width = lerp(a.width, b.width, t);
        out.height = lerp(a.height, b.height, t);
        constexpr double turn = 2 * std::numbers::pi;
        const double change = b.angle - a.angle;
        out.angle = a.angle + (change - std::round(change / turn) * turn) * t;
        out.keep_inside = lerp(a.keep_inside, b.keep_inside, t);
        out.rounding = interpolate_shape_rounding(a.rounding.value_or(square_corners()),
                                                  b.rounding.value_or(square_corners()), t);
        if (out.rounding && (!a.rounding || !b.rounding) && out.rounding->shape == Shape::rounded) {
            const CornerRadii radii = corner_radii(*out.rounding);
            if (std::all_of(radii.begin(), radii.end(), [](double r) { return r == 0; })) {
                out.rounding.reset();
            }
        }
    }
    return extra ? transform_layer_shape(out, *extra) : out;
}

std::optional<Look> carry_rounding_through_scale(const Look& rounding, const LayerTransform& map,
                                                 double reference_scale) {
    const double m00 = map.x_axis[0];
    const double m10 = map.x_axis[1];
    const double m01 = map.y_axis[0];
    const double m11 = map.y_axis[1];
    double k = std::sqrt(std::max(m00 * m11 - m01 * m10, 0.0));
    const double tolerance = std::max(k, 1.0) * 1e-9;
    if (!(std::fabs(m00 - m11) <= tolerance) || !(std::fabs(m01 + m10) <= tolerance)) {
        return std::nullopt;
    }
    k /= std::max(reference_scale, 1e-12);
    if (std::fabs(k - 1) < 1e-12) {
        return rounding;
    }
    Look out = rounding;
    out.radius *= k;
    if (out.radii) {
        for (double& r : *out.radii) {
            r *= k;
        }
    }
    if (out.border) {
        out.border->width *= k;
        out.border->glow *= k;
    }
    return out;
}

LayerShape transform_layer_shape(const LayerShape& shape, const LayerTransform& map) {
    const double c = std::cos(shape.angle);
    const double s = std::sin(shape.angle);
    const LayoutVec width_side =
        add_scaled(LayoutVec{map.x_axis[0] * shape.width * c, map.x_axis[1] * shape.width * c},
                   map.y_axis, shape.width * s);
    const LayoutVec height_side =
        add_scaled(LayoutVec{map.x_axis[0] * -shape.height * s, map.x_axis[1] * -shape.height * s},
                   map.y_axis, shape.height * c);
    LayerShape out = shape;
    out.angle = std::atan2(width_side[1], width_side[0]);
    out.width = std::hypot(width_side[0], width_side[1]);
    out.height = std::max(dot(height_side, {-std::sin(out.angle), std::cos(out.angle)}), 0.0);
    out.corner = add_scaled(add_scaled(map.origin, map.x_axis, shape.corner[0]), map.y_axis,
                            shape.corner[1]);
    const double scale =
        std::sqrt(std::fabs(map.x_axis[0] * map.y_axis[1] - map.x_axis[1] * map.y_axis[0]));
    out.keep_inside *= scale;
    if (out.rounding) {
        out.rounding->radius *= scale;
        if (out.rounding->radii) {
            for (double& r : *out.rounding->radii) {
                r *= scale;
            }
        }
    }
    return out;
}

}  // namespace tandra::render
