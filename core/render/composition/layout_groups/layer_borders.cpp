#include "render/composition/layout_groups/layer_borders.h"

#include <algorithm>
#include <cmath>
#include <variant>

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

bool apply_layer_look(PlacedLayer& layer, const Uuid& item, const tandra::Look& look, double unit,
                      int64_t time_ms, const BorderReaction* reaction) {
    if (!(unit > 0) || !std::isfinite(unit)) {
        return false;
    }
    const auto across = minus(layer.corners[1], layer.corners[0]);
    const auto down = minus(layer.corners[3], layer.corners[0]);
    const double w = length(across) * unit;
    const double h = length(down) * unit;
    const std::optional<LookParams> params = look_params(item, look, {w, h}, time_ms, reaction);
    if (!params) {
        return false;
    }
    // How far the border and glow reach beyond the picture's edge, in frame pixels.
    const double reach = params->reach;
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
    layer.look = params->block;
    return reach > 0;
}

}  // namespace tandra::render
