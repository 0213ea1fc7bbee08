#include "model/audio/filter_property_default.h"

#include <array>
#include <utility>

#include "model/audio/audio_filter_params.h"

namespace tandra {

namespace {

struct DefaultRow {
    std::string_view type_id;
    std::string_view name;
    double value;
};

constexpr std::array<DefaultRow, 70> defaults = {{
    {"tandra.filter.blur", "radius", 12},
    {"tandra.filter.blur", "spin", 5},
    {"tandra.filter.blur", "angle", 0},
    {"tandra.filter.blur", "feather", 0},
    {"tandra.filter.blur", "feather_shift", 0},
    {"tandra.filter.blur", "center_x", 0.5},
    {"tandra.filter.blur", "center_y", 0.5},
    {"tandra.filter.blur", "region_top", 0},
    {"tandra.filter.blur", "region_left", 0},
    {"tandra.filter.blur", "region_right", 0},
    {"tandra.filter.blur", "region_bottom", 0},
    {"tandra.filter.neon", "width", 12},
    {"tandra.filter.neon", "glow", 16},
    {"tandra.filter.neon", "core", 0.7},
    {"tandra.filter.neon", "strength", 0.8},
    {"tandra.filter.neon", "thickness", 3},
    {"tandra.filter.neon", "angle", 0},
    {"tandra.filter.scroll", "speed_x", 0},
    {"tandra.filter.scroll", "speed_y", 0},
    {"tandra.filter.scroll", "cx", 100},
    {"tandra.filter.scroll", "cy", 100},
    {"tandra.filter.develop", "duration", 3},
    {"tandra.filter.develop", "delay", 0},
    {"tandra.filter.develop", "warmth", 0.5},
    {"tandra.filter.develop", "haze", 0.9},
    {"tandra.filter.develop", "glow", 0.35},
    {"tandra.filter.outline", "width", 4},
    {"tandra.filter.outline", "softness", 0},
    {"tandra.filter.outline", "opacity", 1},
    {"tandra.filter.chroma_key", "similarity", 0.4},
    {"tandra.filter.chroma_key", "smoothness", 0.08},
    {"tandra.filter.chroma_key", "spill", 0.1},
    {"tandra.filter.chroma_key", "gamma", 0},
    {"tandra.filter.chroma_key", "contrast", 0},
    {"tandra.filter.chroma_key", "brightness", 0},
    {"tandra.filter.chroma_key", "opacity", 1},
    {"tandra.filter.bg_removal", "threshold", 0.5},
    {"tandra.filter.bg_removal", "softness", 0.1},
    {"tandra.filter.bg_removal", "interval", 1},
    {"tandra.filter.bg_removal", "blur_radius", 24},
    {"tandra.filter.color_correction", "gamma", 0},
    {"tandra.filter.color_correction", "contrast", 0},
    {"tandra.filter.color_correction", "brightness", 0},
    {"tandra.filter.color_correction", "hue_shift", 0},
    {"tandra.filter.color_correction", "saturation", 0},
    {"tandra.filter.color_correction", "opacity", 1},
    {"tandra.filter.color_grade", "gain", 1},
    {"tandra.filter.color_grade", "gain_r", 1},
    {"tandra.filter.color_grade", "gain_g", 1},
    {"tandra.filter.color_grade", "gain_b", 1},
    {"tandra.filter.color_grade", "lift", 0},
    {"tandra.filter.color_grade", "lift_r", 0},
    {"tandra.filter.color_grade", "lift_g", 0},
    {"tandra.filter.color_grade", "lift_b", 0},
    {"tandra.filter.color_grade", "gamma", 0},
    {"tandra.filter.color_grade", "gamma_r", 0},
    {"tandra.filter.color_grade", "gamma_g", 0},
    {"tandra.filter.color_grade", "gamma_b", 0},
    {"tandra.filter.color_grade", "offset", 0},
    {"tandra.filter.color_grade", "offset_r", 0},
    {"tandra.filter.color_grade", "offset_g", 0},
    {"tandra.filter.color_grade", "offset_b", 0},
    {"tandra.filter.color_grade", "contrast", 1},
    {"tandra.filter.color_grade", "saturation", 1},
    {"tandra.filter.color_grade", "lightness", 1},
    {"tandra.filter.color_grade", "hue", 0},
    {"tandra.filter.color_grade", "tint_r", 1},
    {"tandra.filter.color_grade", "tint_g", 1},
    {"tandra.filter.color_grade", "tint_b", 1},
    {"tandra.filter.color_grade", "tint_exponent", 1.5},
}};

}  // namespace

std::optional<double> filter_property_default(std::string_view type_id, std::string_view name) {
    bool type_listed = false;
    for (const DefaultRow& row : defaults) {
        if (row.type_id == type_id) {
            type_listed = true;
            if (row.name == name) {
                return row.value;
            }
        }
    }
    // Only the colour grade's row is complete; any other miss asks the audio filters' defaults.
    if (type_listed && type_id == "tandra.filter.color_grade") {
        return std::nullopt;
    }
    return audio_filter_param_default(type_id, name);
}

std::optional<double> property_bag_get(const Filter& filter, std::string_view name, int64_t at_ms) {
    std::optional<double> base;
    if (const Value* stored = find_property(filter.props, name)) {
        if (const auto* i = value_if<ValueKind::int_>(*stored)) {
            base = static_cast<double>(*i);
        } else if (const auto* f = value_if<ValueKind::float_>(*stored)) {
            base = *f;
        } else {
            return std::nullopt;
        }
    } else {
        base = filter_property_default(filter.type_id, name);
    }
    if (!base) {
        return std::nullopt;
    }
    const auto fade = filter.fades.find(name);
    return fade == filter.fades.end() ? *base : fade_value_at(fade->second, *base, at_ms);
}

}  // namespace tandra
