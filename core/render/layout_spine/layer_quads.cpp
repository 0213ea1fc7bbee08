#include "render/layout_spine/layer_quads.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render {
namespace {

void set_corners(PlacedLayer& out, const LayerTransform& t, double lo_x, double lo_y,
                 double hi_x, double hi_y) {
    out.corners = {t.apply(lo_x, lo_y), t.apply(hi_x, lo_y), t.apply(hi_x, hi_y),
                   t.apply(lo_x, hi_y)};
}

PlacedLayer base_quad(const QuadLook& look) {
    PlacedLayer out;
    out.crop = look.uv;
    out.tint = look.tint;
    if (look.fade_level) {
        const float level = std::isnan(*look.fade_level) ? 1.0f
                                                         : std::clamp(*look.fade_level, 0.0f, 1.0f);
        out.tint[3] *= level;
    }
    out.pipeline = static_cast<uint8_t>(look.blend);
    return out;
}

}  // namespace

CroppedPicture cropped_picture(LayoutVec pixels, const CropPx& crop, double reference_height) {
    const double l = crop.left, t = crop.top, r = crop.right, b = crop.bottom;
    const double h = reference_height > 0 ? reference_height : 1;
    CroppedPicture out;
    out.natural_size = {std::max(pixels[0] - l - r, 1.0) / h, std::max(pixels[1] - t - b, 1.0) / h};
    const double w = pixels[0] > 0 ? pixels[0] : 1;
    const double ht = pixels[1] > 0 ? pixels[1] : 1;
    out.uv = {float(l / w), float(t / ht), float((pixels[0] - r) / w),
              float((pixels[1] - b) / ht)};
    return out;
}

std::array<uint32_t, 2> whole_pixels(LayoutVec size, double reference_height) {
    std::array<uint32_t, 2> out{};
    for (int i = 0; i < 2; ++i) {
        const double px = std::round(size[i] * reference_height);
        // An endless size holds at the largest, a size that is not a number at the smallest.
        const uint32_t fallback = std::isinf(px) && px > 0 ? UINT32_MAX : 1;
        out[i] = std::max<uint32_t>(saturating_to_int<uint32_t>(px, fallback), 1);
    }
    return out;
}

PlacedLayer place_layer_quad(const LayerTransform& transform, const QuadLook& look) {
    PlacedLayer out = base_quad(look);
    set_corners(out, transform, 0, 0, 1, 1);
    return out;
}

PlacedLayer place_layer_quad_with_margin(const LayerTransform& transform, const QuadLook& look,
                                         double margin_px, LayoutVec picture,
                                         double reference_height) {
    if (!(margin_px > 0)) return place_layer_quad(transform, look);
    PlacedLayer out = base_quad(look);
    const double m = margin_px;
    std::array<double, 2> grow{};
    std::array<double, 2> q{};
    std::array<double, 2> padded{};
    for (int i = 0; i < 2; ++i) {
        const double p = picture[i] * reference_height;
        const double extent = std::max<double>(look.uv[i + 2] - look.uv[i], 1e-9);
        grow[i] = m / std::max(p, 1e-9);
        q[i] = p / extent;
        padded[i] = q[i] + 2 * m;
    }
    set_corners(out, transform, -grow[0], -grow[1], 1 + grow[0], 1 + grow[1]);
    out.crop = {float(look.uv[0] * q[0] / padded[0]), float(look.uv[1] * q[1] / padded[1]),
                float((2 * m + look.uv[2] * q[0]) / padded[0]),
                float((2 * m + look.uv[3] * q[1]) / padded[1])};
    return out;
}

PlacedLayer fitted_scene_quad(const Uuid& scene, LayoutVec scene_frame, double target_aspect) {
    const double by_width = target_aspect / scene_frame[0];
    const double by_height = 1.0 / scene_frame[1];
    const double k = std::isnan(by_width) ? by_height : std::min(by_width, by_height);
    const LayoutVec s{k * scene_frame[0], k * scene_frame[1]};
    const LayoutVec n{(target_aspect - s[0]) / 2, (1 - s[1]) / 2};
    PlacedLayer out;
    out.plain_picture = false;
    out.nested_scene = scene;
    out.corners = {LayoutPoint{n[0], n[1]}, LayoutPoint{n[0] + s[0], n[1]},
                   LayoutPoint{n[0] + s[0], n[1] + s[1]}, LayoutPoint{n[0], n[1] + s[1]}};
    return out;
}

}  // namespace tandra::render
