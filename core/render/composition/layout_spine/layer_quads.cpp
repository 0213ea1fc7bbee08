#include "render/composition/layout_spine/layer_quads.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render {
namespace {

void set_corners(PlacedLayer& out, const LayerTransform& t, double lo_x, double lo_y, double hi_x,
                 double hi_y) {
    out.corners = {t.apply(lo_x, lo_y), t.apply(hi_x, lo_y), t.apply(hi_x, hi_y),
                   t.apply(lo_x, hi_y)};
}

PlacedLayer base_quad(const QuadLook& look) {
    PlacedLayer out;
    out.crop = look.uv;
    out.tint = look.tint;
    if (look.fade_level) {
        const float level =
            std::isnan(*look.fade_level) ? 1.0f : std::clamp(*look.fade_level, 0.0f, 1.0f);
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
    out.uv = {float(l / w), float(t / ht), float((pixels[0] - r) / w), float((pixels[1] - b) / ht)};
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
    PlacedLayer out = place_layer_quad(transform, look);
    if (!(margin_px > 0))
        return out;
    // The whole picture's pixels, of which the quad shows the crop's part.
    std::array<double, 2> full{};
    for (int i = 0; i < 2; ++i)
        full[i] =
            picture[i] * reference_height / std::max<double>(look.uv[i + 2] - look.uv[i], 1e-9);
    grow_layer_for_border(out, margin_px, full[0], full[1]);
    return out;
}

namespace {

// The point at (s, t) of the quad spanned from its first corner by its two edges.
LayoutPoint along(const std::array<LayoutPoint, 4>& c, double s, double t) {
    return {c[0][0] + s * (c[1][0] - c[0][0]) + t * (c[3][0] - c[0][0]),
            c[0][1] + s * (c[1][1] - c[0][1]) + t * (c[3][1] - c[0][1])};
}

}  // namespace

void grow_layer_for_border(PlacedLayer& layer, double border, double width, double height) {
    if (!(border > 0) || !std::isfinite(border))
        return;
    const double w = std::max(width, 1.0);
    const double h = std::max(height, 1.0);
    const std::array<float, 4> crop = layer.crop;
    // The quad shows only the crop's part of the picture: the border is measured against it.
    const double ex = border / std::max((crop[2] - crop[0]) * w, 1e-9);
    const double ey = border / std::max((crop[3] - crop[1]) * h, 1e-9);
    const auto grow = [&](const std::array<LayoutPoint, 4>& c) {
        return std::array<LayoutPoint, 4>{along(c, -ex, -ey), along(c, 1 + ex, -ey),
                                          along(c, 1 + ex, 1 + ey), along(c, -ex, 1 + ey)};
    };
    layer.corners = grow(layer.corners);
    if (layer.look) {
        std::array<LayoutPoint, 4> local;
        for (size_t k = 0; k < 4; ++k)
            local[k] = {layer.local[k][0], layer.local[k][1]};
        local = grow(local);
        for (size_t k = 0; k < 4; ++k)
            layer.local[k] = {float(local[k][0]), float(local[k][1])};
    }
    const double pw = w + 2 * border;
    const double ph = h + 2 * border;
    layer.crop = {float(crop[0] * w / pw), float(crop[1] * h / ph),
                  float((crop[2] * w + 2 * border) / pw), float((crop[3] * h + 2 * border) / ph)};
    // The padding is transparent: the quad no longer hides what lies under it.
    layer.plain_picture = false;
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
