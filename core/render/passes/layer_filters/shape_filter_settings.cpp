#include "render/passes/layer_filters/shape_filter_settings.h"

#include <algorithm>
#include <cmath>

#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

namespace {

float number_in(const PropertyBag& props, std::string_view key, double fallback, double low,
                double high) {
    double v = number_property(props, key).value_or(fallback);
    return static_cast<float>(std::clamp(v, low, high));
}

std::array<float, 3> rgb_of(const PropertyBag& props, std::string_view key,
                            std::array<float, 3> fallback) {
    auto c = color_property(props, key);
    if (!c) {
        return fallback;
    }
    return {c->r, c->g, c->b};
}

bool text_is(const PropertyBag& props, std::string_view key, std::string_view want) {
    auto t = text_property(props, key);
    return t && *t == want;
}

int clamped_reach(double reach) {
    if (!std::isfinite(reach)) {
        return 126;
    }
    return static_cast<int>(std::clamp(std::ceil(reach), 2.0, 126.0));
}

}  // namespace

OutlineSettings read_outline_settings(const PropertyBag& props) {
    OutlineSettings s;
    if (auto c = color_property(props, "color")) {
        s.colour = {c->r, c->g, c->b, c->a};
    }
    s.width = number_in(props, "width", 4, 0, 96);
    s.opacity = number_in(props, "opacity", 1, 0, 1);
    s.softness = number_in(props, "softness", 0, 0, 24);
    if (text_is(props, "mode", "inner")) {
        s.placement = OutlinePlacement::inner;
    } else if (text_is(props, "mode", "both")) {
        s.placement = OutlinePlacement::both;
    }
    return s;
}

HaloSettings read_halo_settings(std::string_view type_id, const PropertyBag& props, float lift) {
    HaloSettings s;
    if (type_id != "tandra.filter.shadow") {
        s.colour = rgb_of(props, "color", {1.0f, 0.92f, 0.7f});  // a warm white light
        s.alpha = number_in(props, "strength", 0.8, 0, 1);
        s.radius = number_in(props, "size", 16, 0, 400);
        return s;
    }
    s.colour = rgb_of(props, "color", {0, 0, 0});
    const double o = std::isfinite(lift) ? lift : 0.0;
    const double distance = number_in(props, "distance", 10, 0, 400);
    const double angle = number_property(props, "angle").value_or(45) * 0.017453292519943295;
    const double reach = 18 * o + (1.5 * o + 1) * distance;
    s.offset = {static_cast<float>(std::cos(angle) * reach),
                static_cast<float>(std::sin(angle) * reach)};
    const double opacity = std::min(number_property(props, "opacity").value_or(0.6), 1.0);
    s.alpha = static_cast<float>(std::max(opacity, 0.0) / (0.6 * o + 1));
    const double softness = std::clamp(number_property(props, "softness").value_or(12), 0.0, 400.0);
    s.radius = static_cast<float>(std::clamp((2 * o + 1) * softness, 0.0, 400.0));
    return s;
}

NeonFilterSettings read_neon_filter_settings(const PropertyBag& props) {
    NeonFilterSettings s;
    s.width = number_in(props, "width", 12, 1, 96);
    s.thickness = number_in(props, "thickness", 3, 1.5, 12);
    s.core = number_in(props, "core", 0.7, 0, 1);
    if (text_is(props, "color_from", "color")) {
        s.colour_from = 1;
    } else if (text_is(props, "color_from", "gradient")) {
        s.colour_from = 2;
    }
    s.colour = rgb_of(props, "color", s.colour);
    s.colour2 = rgb_of(props, "color2", s.colour2);
    s.angle = static_cast<float>(number_property(props, "angle").value_or(0));
    s.glow = number_in(props, "glow", 16, 0, 200);
    s.strength = number_in(props, "strength", 0.8, 0, 1);
    s.outline_tube = text_is(props, "tube", "outline");
    s.flicker_on = switch_property(props, "flicker_on").value_or(false);
    if (text_is(props, "idle_flicker", "occasional")) {
        s.idle_flicker = 2;
    } else if (text_is(props, "idle_flicker", "rare")) {
        s.idle_flicker = 1;
    }
    return s;
}

int outline_reach(float width, float softness) {
    return clamped_reach(double{width} + double{softness} / 2 + 2);
}

int neon_reach(float width, float thickness) {
    return clamped_reach(std::max(double{width} / 2, double{thickness} / 2 + 1) + 2);
}

std::array<float, 2> outline_widths(const OutlineSettings& s) {
    switch (s.placement) {
        case OutlinePlacement::inner:
            return {0, s.width};
        case OutlinePlacement::both:
            return {s.width / 2, s.width / 2};
        case OutlinePlacement::outer:
            break;
    }
    return {s.width, 0};
}

bool outline_draws(const OutlineSettings& s) {
    return s.width >= 0.05f && s.opacity > 0 && s.colour[3] > 0;
}

DistanceParams distance_params(int side, int reach, float alpha, uint32_t width,
                               uint32_t height) {
    DistanceParams out{pass_params(18, alpha, width, height), pass_params(19, 1, width, height)};
    const float r = static_cast<float>(std::clamp(reach, 2, 126));
    out.across.b = {static_cast<float>(side), r, 0, 0};
    out.down.b = out.across.b;
    return out;
}

FilterParams outline_params(const OutlineSettings& s, float alpha, uint32_t width,
                            uint32_t height) {
    FilterParams p = pass_params(20, alpha, width, height);
    auto [outer, inner] = outline_widths(s);
    p.b = {outer, inner, s.softness, s.opacity};
    p.c = s.colour;
    return p;
}

FilterParams halo_params(float mode, const HaloSettings& s, float alpha, uint32_t width,
                         uint32_t height) {
    FilterParams p = pass_params(mode, alpha, width, height);
    p.b = {s.offset[0] / static_cast<float>(std::max<uint32_t>(width, 1)),
           s.offset[1] / static_cast<float>(std::max<uint32_t>(height, 1)), 0, 0};
    p.c = {s.colour[0], s.colour[1], s.colour[2], s.alpha};
    return p;
}

FilterParams neon_shape_params(const NeonFilterSettings& s, float alpha, uint32_t width,
                               uint32_t height) {
    FilterParams p = pass_params(40, alpha, width, height);
    p.b = {s.outline_tube ? 1.0f : 0.0f, s.width, s.core, static_cast<float>(s.colour_from)};
    p.c = {s.colour[0], s.colour[1], s.colour[2], 1};
    p.d = {1, s.thickness, 0, 0};
    p.m0 = {s.colour2[0], s.colour2[1], s.colour2[2], 1};
    const float radians = s.angle * 0.017453292f;
    p.m1 = {std::cos(radians), std::sin(radians), 0, 0};
    return p;
}

bool neon_glows(const NeonFilterSettings& s) { return s.glow > 0 && s.strength > 0; }

FilterParams neon_lit_params(float flicker, const NeonFilterSettings& s, bool glowing, uint32_t width,
                             uint32_t height) {
    FilterParams p = pass_params(41, 1, width, height);
    const float level = std::isfinite(flicker) ? std::clamp(flicker, 0.0f, 1.0f) : 1.0f;
    p.b = {level, glowing && s.glow > 0 ? s.strength : 0.0f, 0, 0};
    p.c = {0, 0, 0, 0};
    return p;
}

DirectionalBlurSettings read_blur_filter_settings(const PropertyBag& props) {
    constexpr double radians = 0.017453292519943295;
    DirectionalBlurSettings s;
    s.kind = DirectionalBlurKind::plain;
    s.angle = 0;
    if (text_is(props, "direction", "line")) {
        s.kind = DirectionalBlurKind::line;
        s.angle = static_cast<float>(number_property(props, "angle").value_or(0) * radians);
    } else if (text_is(props, "direction", "spin")) {
        s.kind = DirectionalBlurKind::spin;
        s.angle = static_cast<float>(
            std::clamp(number_property(props, "spin").value_or(5), 0.0, 180.0) * radians);
    } else if (text_is(props, "direction", "zoom")) {
        s.kind = DirectionalBlurKind::zoom;
    }
    if (switch_property(props, "region").value_or(false)) {
        s.region = {number_in(props, "region_left", 0, 0, 1), number_in(props, "region_top", 0, 0, 1),
                    1 - number_in(props, "region_right", 0, 0, 1),
                    1 - number_in(props, "region_bottom", 0, 0, 1)};
        s.feather = {number_in(props, "feather", 0, 0, 0.5),
                     number_in(props, "feather_shift", 0, -1, 1)};
        s.region_mode = switch_property(props, "invert").value_or(false) ? 1 : 0;
    } else {
        s.region_mode = 2;
    }
    s.box = text_is(props, "kind", "box") ? 1 : 0;
    s.centre = {number_in(props, "center_x", 0.5, 0, 1), number_in(props, "center_y", 0.5, 0, 1)};
    s.radius = number_in(props, "radius", 12, 0, 1000);
    s.fading_edges = text_is(props, "edges", "fade") ? 1 : 0;
    return s;
}

bool blur_filter_draws(const DirectionalBlurSettings& s) {
    if (s.kind == DirectionalBlurKind::spin) {
        return s.angle > 0.0001f;
    }
    return s.radius >= 0.5f;
}

FilterParams image_mask_params(const PropertyBag& props, uint32_t width, uint32_t height,
                               uint32_t mask_width, uint32_t mask_height, float alpha) {
    FilterParams p = pass_params(7, alpha, width, height);
    float kind = 1;
    if (text_is(props, "kind", "alpha")) {
        kind = 0;
    } else if (text_is(props, "kind", "multiply")) {
        kind = 2;
    } else if (text_is(props, "kind", "add")) {
        kind = 3;
    } else if (text_is(props, "kind", "subtract")) {
        kind = 4;
    }
    const std::array<float, 3> tint = rgb_of(props, "color", {1, 1, 1});
    p.c = {tint[0], tint[1], tint[2], number_in(props, "opacity", 1, 0, 1)};
    p.d = {1, kind, 0, 0};
    if (switch_property(props, "stretch").value_or(false)) {
        p.b = {1, 1, 0, 0};
        return p;
    }
    const double w = std::max<uint32_t>(width, 1);
    const double h = std::max<uint32_t>(height, 1);
    const double mw = std::max<uint32_t>(mask_width, 1);
    const double mh = std::max<uint32_t>(mask_height, 1);
    const double scale = mw / mh > w / h ? w / mw : h / mh;
    const double gx = mw * scale;
    const double gy = mh * scale;
    p.b = {static_cast<float>(w / gx), static_cast<float>(h / gy),
           static_cast<float>(0.5 - 0.5 * w / gx), static_cast<float>(0.5 - 0.5 * h / gy)};
    return p;
}

}  // namespace tandra::render
