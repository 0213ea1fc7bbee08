#include "model/effects/pack_transition.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tandra {
namespace {

// The rows that paint a colour of their own between the pictures, in table order.
constexpr std::string_view paints_own_color[] = {
    "bounce",
    "burn",
    "butterfly_wave",
    "circle",
    "circle_crop",
    "cube",
    "datamosh_strips",
    "doorway",
    "dreamy_zoom",
    "drop_zone_flicker",
    "edge",
    "fade_color",
    "fade_grayscale",
    "fly_eye",
    "glitch_displace",
    "glitch_memories",
    "grid_flip",
    "hsv_fade",
    "inverted_page_curl",
    "left_right",
    "puzzle",
    "rectangle",
    "rectangle_crop",
    "rotate_scale_vanish",
    "simple_flip",
    "star_wipe",
    "static_fade",
    "static_wipe",
    "stereo_viewer",
    "swap",
    "tangent_motion_blur",
    "top_bottom",
    "tv_static",
    "undulating_burn_out",
};

const PackTransitionHeaders* build_headers() {
    std::vector<std::pair<std::string, ShaderHeader>> entries;
    entries.reserve(PACK_TRANSITIONS.size());
    for (const PackTransition& row : PACK_TRANSITIONS) {
        auto header = parse_shader_params(row.source);
        // A refused header leaves its row out; the catalogue's own rows all read.
        if (header) {
            entries.emplace_back(std::string(row.id), std::move(*header));
        }
    }
    std::ranges::sort(entries, {}, &std::pair<std::string, ShaderHeader>::first);
    auto* index = new PackTransitionHeaders;
    for (auto& entry : entries) {
        index->emplace_hint(index->end(), std::move(entry));
    }
    return index;
}

}  // namespace

std::optional<PackTransition> pack_transition_by_id(std::string_view id) {
    for (const PackTransition& row : PACK_TRANSITIONS) {
        if (row.id == id) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<PackTransition> pack_transition_by_name(std::string_view type_text) {
    constexpr std::string_view prefix = "pack:";
    if (!type_text.starts_with(prefix)) {
        return std::nullopt;
    }
    return pack_transition_by_id(type_text.substr(prefix.size()));
}

const PackTransitionHeaders& pack_transition_headers() {
    // Built once under the guard of a function-local static and never freed, so readers at
    // process exit still find it.
    static const PackTransitionHeaders* const index = build_headers();
    return *index;
}

std::string_view pack_transition_display_name(std::string_view id) {
    const auto row = pack_transition_by_id(id);
    return row ? row->name : id;
}

bool pack_transition_fits_layer(std::string_view id) {
    return pack_transition_by_id(id) &&
           std::ranges::find(paints_own_color, id) == std::end(paints_own_color);
}

}  // namespace tandra
