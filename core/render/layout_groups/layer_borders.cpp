#include "render/layout_groups/layer_borders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "model/neon/neon_ignition.h"
#include "render/colours/srgb.h"

namespace tandra::render {
namespace {

BorderSound sound_of(const BorderAudio& audio) {
    BorderSound sound;
    if (const auto* one = std::get_if<FollowSource>(&audio.follow)) {
        sound.follow = BorderSound::Follow::source;
        sound.sources = {one->source};
    } else if (const auto* many = std::get_if<FollowSources>(&audio.follow)) {
        sound.follow = BorderSound::Follow::sources;
        sound.sources = many->sources;
    }
    sound.amount = audio.amount;
    sound.max = audio.max;
    sound.floor = audio.floor;
    sound.threshold_db = audio.threshold_db;
    sound.attack_ms = audio.attack_ms;
    sound.release_ms = audio.release_ms;
    return sound;
}

std::array<double, 2> minus(const LayoutPoint& a, const LayoutPoint& b) {
    return {a[0] - b[0], a[1] - b[1]};
}

double length(const std::array<double, 2>& v) {
    return std::hypot(v[0], v[1]);
}

float finite_at_least_zero(double value) {
    return std::isfinite(value) && value > 0 ? static_cast<float>(value) : 0.0f;
}

}  // namespace

std::vector<BorderRow> border_rows(const ModelState& state) {
    std::vector<BorderRow> rows;
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (!item.look || !item.look->border) {
                    continue;
                }
                const Border& border = *item.look->border;
                BorderRow row;
                row.layer = item.id;
                row.width = border.width;
                row.ambient = border.ambient;
                row.ambient_from = border.ambient_from;
                row.tube = border.style == BorderStyle::tube;
                row.flicker_on = border.flicker_on;
                row.idle_flicker = border.idle_flicker != IdleFlicker::off;
                if (border.audio) {
                    row.sound = sound_of(*border.audio);
                }
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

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

void apply_layer_border(PlacedLayer& layer, const tandra::Look& look, double unit,
                        const BorderReaction* reaction, float light) {
    if (!look.border || !(unit > 0) || !std::isfinite(unit)) {
        return;
    }
    const Border& border = *look.border;
    const auto across = minus(layer.corners[1], layer.corners[0]);
    const auto down = minus(layer.corners[3], layer.corners[0]);
    const double w = length(across) * unit;
    const double h = length(down) * unit;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        return;
    }
    Look drawn;
    drawn.size = {static_cast<float>(w), static_cast<float>(h)};
    const double width = reaction && reaction->sound_width ? *reaction->sound_width : border.width;
    drawn.border = finite_at_least_zero(width);
    drawn.intensity = light;
    drawn.glow = finite_at_least_zero(border.glow);
    drawn.shape = static_cast<uint32_t>(look.shape == Shape::circle ? LookShape::Ellipse
                                        : look.shape == Shape::pill ? LookShape::Capsule
                                                                    : LookShape::RoundedRectangle);
    const CornerRadii radii =
        look.radii.value_or(CornerRadii{look.radius, look.radius, look.radius, look.radius});
    for (size_t i = 0; i < 4; ++i) {
        drawn.radii[i] = finite_at_least_zero(radii[i]);
    }
    drawn.align = static_cast<uint32_t>(
        border.align == tandra::BorderAlign::center   ? render::BorderAlign::Centred
        : border.align == tandra::BorderAlign::inside ? render::BorderAlign::Inside
                                                      : render::BorderAlign::Outside);
    drawn.style = border.style == BorderStyle::tube ? (border.twin ? 1u | twin_tube_bit : 1u) : 0u;
    drawn.core =
        static_cast<float>(std::clamp(std::isfinite(border.core) ? border.core : 0.0, 0.0, 1.0));
    drawn.tube = {finite_at_least_zero(border.thickness), 0, 0, 0};
    const size_t colours = std::min<size_t>(border.colors.size(), drawn.colors.size());
    drawn.ncolors = static_cast<uint32_t>(std::max<size_t>(colours, 1));
    drawn.colors[0] = {1, 1, 1, 1};
    for (size_t i = 0; i < colours; ++i) {
        const Rgba& c = border.colors[i];
        drawn.colors[i] = {c.r, c.g, c.b, c.a};
    }
    if (reaction && reaction->glow) {
        // The ambient colour (linear) takes the border's place in the measure of its strength.
        const float t = std::clamp(reaction->glow->intensity, 0.0f, 1.0f);
        for (size_t i = 0; i < drawn.ncolors; ++i) {
            for (size_t k = 0; k < 3; ++k) {
                const float ambient = srgb_encode(std::max(reaction->glow->colour[k], 0.0f));
                drawn.colors[i][k] = drawn.colors[i][k] * (1 - t) + ambient * t;
            }
        }
    }

    // How far the border and glow reach beyond the picture's edge, in frame pixels.
    const double outside =
        drawn.align == static_cast<uint32_t>(render::BorderAlign::Outside)   ? drawn.border
        : drawn.align == static_cast<uint32_t>(render::BorderAlign::Centred) ? drawn.border / 2.0
                                                                             : 0.0;
    const double reach = outside + drawn.glow;
    const std::array<double, 2> ux{across[0] / w, across[1] / w};  // layout units per pixel
    const std::array<double, 2> uy{down[0] / h, down[1] / h};
    const double sx[4] = {-1, 1, 1, -1};
    const double sy[4] = {-1, -1, 1, 1};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float r = static_cast<float>(reach);
    layer.local = {std::array<float, 2>{-r, -r}, {fw + r, -r}, {fw + r, fh + r}, {-r, fh + r}};
    if (reach > 0) {
        for (size_t c = 0; c < 4; ++c) {
            layer.corners[c][0] += (sx[c] * ux[0] + sy[c] * uy[0]) * reach;
            layer.corners[c][1] += (sx[c] * ux[1] + sy[c] * uy[1]) * reach;
        }
        // The picture keeps its place inside the wider quad.
        const float du = (layer.crop[2] - layer.crop[0]) * r / fw;
        const float dv = (layer.crop[3] - layer.crop[1]) * r / fh;
        layer.crop = {layer.crop[0] - du, layer.crop[1] - dv, layer.crop[2] + du,
                      layer.crop[3] + dv};
    }
    layer.look = drawn;
}

}  // namespace tandra::render
