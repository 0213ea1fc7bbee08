#include "render/composition/layout_spine/layer_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandra::render {
namespace {

double smaller_or_second(double a, double b) { return std::isnan(a) ? b : std::min(a, b); }
double larger_or_second(double a, double b) { return std::isnan(a) ? b : std::max(a, b); }

// The sign of a stored scale; a scale that is not a number stays not a number.
double sign_of(double v) {
    if (std::isnan(v)) return v;
    return std::signbit(v) ? -1.0 : 1.0;
}

LayoutVec box_factors(const Bounds& bounds, LayoutVec u) {
    const LayoutVec r{bounds.size.first / u[0], bounds.size.second / u[1]};
    switch (bounds.kind) {
        case BoundsKind::stretch: return r;
        case BoundsKind::fit: {
            const double c = smaller_or_second(r[0], r[1]);
            return {c, c};
        }
        case BoundsKind::fill: {
            const double c = larger_or_second(r[0], r[1]);
            return {c, c};
        }
        case BoundsKind::scale_to_width: return {r[0], r[0]};
        case BoundsKind::scale_to_height: return {r[1], r[1]};
        case BoundsKind::max_only: {
            const double c = std::min(smaller_or_second(r[0], r[1]), 1.0);
            return {c, c};
        }
    }
    return r;
}

}  // namespace

LayerTransform layer_transform(const Placement& placement, LayoutVec picture, LayoutVec frame) {
    LayerTransform out;
    const double fh = frame[1];
    const LayoutVec u{picture[0] / fh, picture[1] / fh};
    out.picture_size = u;
    const Free* free = std::get_if<Free>(&placement);
    if (free == nullptr) {
        out.x_axis = {frame[0] / fh, 0};
        out.y_axis = {0, 1};
        return out;
    }
    const Transform& t = free->transform;
    LayoutVec w{t.scale.first, t.scale.second};
    LayoutVec inner{0, 0};
    LayoutVec box{std::abs(w[0]) * u[0], std::abs(w[1]) * u[1]};
    if (t.bounds) {
        const Bounds& b = *t.bounds;
        const LayoutVec c = box_factors(b, u);
        const LayoutVec stretch{b.stretch.first, b.stretch.second};
        const LayoutVec size{b.size.first, b.size.second};
        const LayoutVec align{b.align.first, b.align.second};
        for (int i = 0; i < 2; ++i) {
            const double stored = i == 0 ? t.scale.first : t.scale.second;
            w[i] = sign_of(stored) * c[i] * stretch[i];
            inner[i] = (size[i] - u[i] * c[i]) * align[i] * stretch[i];
            box[i] = size[i] * stretch[i];
        }
    }
    // A mirrored picture stays inside its box.
    LayoutVec offset = inner;
    for (int i = 0; i < 2; ++i)
        if (w[i] < 0) offset[i] += std::abs(w[i]) * u[i];

    const double theta = t.rotation * std::numbers::pi / 180.0;
    const double k = std::tan(t.skew * std::numbers::pi / 180.0);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Columns (c, s) and (c k - s, s k + c): a shear leaning the y axis, then the rotation.
    auto m = [&](double x, double y) -> LayoutVec {
        return {c * x + (c * k - s) * y, s * x + (s * k + c) * y};
    };
    out.x_axis = m(u[0] * w[0], 0);
    out.y_axis = m(0, u[1] * w[1]);
    const LayoutVec lever = m(offset[0] - t.anchor.first * box[0],
                              offset[1] - t.anchor.second * box[1]);
    out.origin = {t.pos.first + lever[0], t.pos.second + lever[1]};

    if (t.bounds && t.bounds->crop_to_bounds) {
        for (int i = 0; i < 2; ++i) {
            const double span = w[i] * u[i];
            double t0 = -offset[i] / span;
            const double t1 = (box[i] - offset[i]) / span;
            if (std::isnan(t0)) t0 = t1;
            out.window_min[i] = std::max(0.0, smaller_or_second(t0, t1));
            out.window_max[i] = std::min(1.0, larger_or_second(t0, t1));
            if (std::isnan(out.window_min[i])) out.window_min[i] = 0;
            if (std::isnan(out.window_max[i])) out.window_max[i] = 1;
        }
        out.clipped = out.window_min[0] > 1e-12 || out.window_min[1] > 1e-12 ||
                      out.window_max[0] < 0.999999999999 || out.window_max[1] < 0.999999999999;
    }
    return out;
}

NarrowedLayer narrowed_to_window(const LayerTransform& transform, std::array<float, 4> uv) {
    if (!transform.clipped) return {transform, uv};
    NarrowedLayer out{transform, uv};
    const LayoutVec lo = transform.window_min;
    const LayoutVec ext{transform.window_max[0] - lo[0], transform.window_max[1] - lo[1]};
    out.transform.origin = transform.apply(lo[0], lo[1]);
    for (int i = 0; i < 2; ++i) {
        out.transform.x_axis[i] = transform.x_axis[i] * ext[0];
        out.transform.y_axis[i] = transform.y_axis[i] * ext[1];
    }
    const float du = uv[2] - uv[0];
    const float dv = uv[3] - uv[1];
    out.uv = {uv[0] + du * float(lo[0]), uv[1] + dv * float(lo[1]),
              uv[0] + du * float(transform.window_max[0]),
              uv[1] + dv * float(transform.window_max[1])};
    out.transform.clipped = false;
    return out;
}

}  // namespace tandra::render
