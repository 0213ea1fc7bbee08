#include "render/composition/layout_groups/look_params.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/neon/neon_ignition.h"
#include "render/common/colours/srgb.h"

namespace tandra::render {
namespace {

float finite_at_least_zero(double value) {
    return std::isfinite(value) && value > 0 ? static_cast<float>(value) : 0.0f;
}

double finite_or(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

uint32_t shape_of(Shape shape) {
    return static_cast<uint32_t>(shape == Shape::circle ? LookShape::Ellipse
                                 : shape == Shape::pill ? LookShape::Capsule
                                                        : LookShape::RoundedRectangle);
}

// How far the border stands outside the picture: a tube's glass, or twin tubes with their gap,
// may stand further out than the band's own outside share.
double border_reach(const Border& border, double width) {
    const double outside = border.align == tandra::BorderAlign::outside  ? width
                           : border.align == tandra::BorderAlign::center ? width / 2
                                                                         : 0.0;
    if (border.style != BorderStyle::tube)
        return outside;
    const double o = finite_or(border.thickness, 0);
    const double gap = std::max(o, 2.0);
    const double tube =
        border.twin ? -width / 2 + outside + o + gap / 2 : -width / 2 + outside + o / 2;
    return std::max(tube, outside);
}

void put_colours(Look& block, const Border& border, const BorderReaction* live) {
    const size_t colours = std::min<size_t>(border.colors.size(), block.colors.size());
    // A border without colours is drawn white.
    block.ncolors = static_cast<uint32_t>(std::max<size_t>(colours, 1));
    block.colors[0] = {1, 1, 1, 1};
    for (size_t i = 0; i < colours; ++i) {
        const Rgba& c = border.colors[i];
        block.colors[i] = {c.r, c.g, c.b, c.a};
    }
    if (live == nullptr || !live->glow)
        return;
    // The ambient colour (linear) takes the border's place in the measure of its strength; the
    // colours' alpha stays.
    const float s =
        std::isnan(live->glow->intensity) ? 0.0f : std::clamp(live->glow->intensity, 0.0f, 1.0f);
    for (size_t i = 0; i < block.ncolors; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            const float ambient = srgb_encode(std::max(live->glow->colour[k], 0.0f));
            block.colors[i][k] += s * (ambient - block.colors[i][k]);
        }
    }
}

}  // namespace

float border_tube_light(const Uuid& layer, const Border& border, const BorderReaction* reaction,
                        int64_t time_ms) {
    if (border.style != BorderStyle::tube ||
        (!border.flicker_on && border.idle_flicker == IdleFlicker::off)) {
        return 1.0f;
    }
    const std::optional<int64_t> lit = reaction ? reaction->lit_since : std::nullopt;
    int64_t since = 0;
    if (lit && __builtin_sub_overflow(time_ms, *lit, &since)) {
        since = time_ms < *lit ? 0 : std::numeric_limits<int64_t>::max();
    }
    const float light = neon_level(border_flicker_seed(layer), border.flicker_on,
                                   border.idle_flicker, lit, since, time_ms);
    return std::isfinite(light) ? std::clamp(light, 0.0f, 1.0f) : 1.0f;
}

double look_phase(uint32_t period_ms, int64_t time_ms) {
    const int64_t p = std::max<int64_t>(period_ms, 100);
    int64_t at = time_ms % p;
    if (at < 0)
        at += p;
    return static_cast<double>(at) / static_cast<double>(p);
}

std::optional<LookParams> look_params(const Uuid& item, const tandra::Look& look,
                                      std::array<double, 2> size, int64_t time_ms,
                                      const BorderReaction* live) {
    const double w = size[0];
    const double h = size[1];
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return std::nullopt;
    LookParams out;
    Look& block = out.block;
    block.size = {static_cast<float>(w), static_cast<float>(h)};
    block.shape = shape_of(look.shape);
    const CornerRadii radii =
        look.radii.value_or(CornerRadii{look.radius, look.radius, look.radius, look.radius});
    bool rounded = false;
    for (size_t i = 0; i < 4; ++i) {
        block.radii[i] = finite_at_least_zero(radii[i]);
        rounded = rounded || block.radii[i] > 0;
    }
    if (look.border) {
        const Border& border = *look.border;
        const double width =
            live != nullptr && live->sound_width ? *live->sound_width : border.width;
        block.border = finite_at_least_zero(width);
        block.glow = finite_at_least_zero(border.glow);
        block.align = static_cast<uint32_t>(
            border.align == tandra::BorderAlign::center   ? render::BorderAlign::Centred
            : border.align == tandra::BorderAlign::inside ? render::BorderAlign::Inside
                                                          : render::BorderAlign::Outside);
        put_colours(block, border, live);
        const double phase = look_phase(border.period_ms, time_ms);
        block.spin = static_cast<float>(finite_or(border.angle, 0) / 360 +
                                        (border.motion == BorderMotion::move ? phase : 0.0));
        block.intensity =
            border.motion == BorderMotion::pulse
                ? static_cast<float>((std::sin(2 * std::numbers::pi * phase) * 0.5 + 0.5) * 0.45 +
                                     0.55)
                : 1.0f;
        if (border.style == BorderStyle::tube) {
            block.style = border.twin ? 1u | twin_tube_bit : 1u;
            block.core = static_cast<float>(std::clamp(finite_or(border.core, 0), 0.0, 1.0));
            block.tube = {
                static_cast<float>(std::clamp(finite_or(border.thickness, 1.5), 1.5, 12.0)), 0, 0,
                0};
            block.intensity *= border_tube_light(item, border, live, time_ms);
        }
        out.reach = 2.0 * block.glow + border_reach(border, block.border);
    }
    if (!(block.glow > 0) && !(block.border > 0) && !rounded && look.shape == Shape::rounded)
        return std::nullopt;
    if (!std::isfinite(out.reach) || out.reach < 0)
        out.reach = 0;
    return out;
}

}  // namespace tandra::render
