#include "model/neon/neon_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/unicode.h"
#include "model/neon/neon_random.h"

namespace tandra {

namespace {

constexpr std::array<std::string_view, 5> color_mode_names = {"own", "single", "light_ups", "cycle",
                                                              "holiday"};
constexpr std::array<std::string_view, 4> holiday_names = {"christmas", "halloween", "valentines",
                                                           "july_4th"};
constexpr std::array<std::string_view, 5> builtin_palette_names = {"spectrum", "main_accent",
                                                                   "synthwave", "ocean", "fire"};

template <typename E, size_t N>
std::optional<E> parse_name(const std::array<std::string_view, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

double clamp_or(double v, double lo, double hi, double fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// NaN counts as 0 so that every channel ends inside 0..1.
float clamp_channel(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

std::optional<int64_t> read_seed(const PropertyBag& props) {
    if (const int64_t* i = property_if<ValueKind::int_>(props, "neon_seed")) {
        return *i;
    }
    const double* f = property_if<ValueKind::float_>(props, "neon_seed");
    if (f == nullptr || !std::isfinite(*f)) {
        return std::nullopt;
    }
    const double rounded = std::round(*f);
    // 2^63 is the first double past the range; the lowest value is exactly -2^63.
    if (rounded >= 0x1p63) {
        return std::numeric_limits<int64_t>::max();
    }
    if (rounded <= -0x1p63) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(rounded);
}

uint32_t read_duration(const PropertyBag& props, std::string_view key, uint32_t fallback) {
    const std::optional<double> v = number_property(props, key);
    if (!v) {
        return fallback;
    }
    return static_cast<uint32_t>(std::clamp(*v, 0.0, 4294967295.0));
}

ColorTriple read_color(const PropertyBag& props, std::string_view key, ColorTriple fallback) {
    if (const PropertyText* text = property_if<ValueKind::text>(props, key)) {
        return parse_hex_color(text->text).value_or(fallback);
    }
    if (const Rgba* c = property_if<ValueKind::color>(props, key)) {
        if (std::isfinite(c->r) && std::isfinite(c->g) && std::isfinite(c->b)) {
            return {c->r, c->g, c->b};
        }
    }
    return fallback;
}

// A built-in name, else a UUID text; anything else is no reference.
std::optional<PaletteRef> read_palette_ref(const PropertyBag& props, std::string_view key) {
    const std::optional<std::string_view> text = text_property(props, key);
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = trim_white_space(*text);
    if (std::optional<BuiltinPalette> builtin = parse_builtin_palette(trimmed)) {
        return *builtin;
    }
    if (std::optional<Uuid> id = parse_uuid_opt(trimmed)) {
        return *id;
    }
    return std::nullopt;
}

bool text_is(const PropertyBag& props, std::string_view key, std::string_view word) {
    const std::optional<std::string_view> text = text_property(props, key);
    return text && *text == word;
}

uint64_t big_endian_u64(const Uuid& id, size_t from) {
    uint64_t v = 0;
    for (size_t i = from; i < from + 8; ++i) {
        v = (v << 8) | id.bytes[i];
    }
    return v;
}

}  // namespace

NeonSettings read_neon_settings(const PropertyBag& props) {
    NeonSettings s;
    s.seed = read_seed(props);
    const auto number = [&props](std::string_view key, double fallback) {
        return number_property(props, key).value_or(fallback);
    };
    s.glow = number("neon_glow", s.glow);
    s.glow_size = number("neon_glow_size", s.glow_size);
    s.core = number("neon_core", s.core);
    s.unlit = number("neon_unlit", s.unlit);
    s.flicker = number("neon_flicker", s.flicker);
    s.stutter = number("neon_stutter", s.stutter);
    s.threshold = number("neon_threshold", s.threshold);
    s.light_ups = number("neon_light_ups", s.light_ups);
    s.cycle_s = number("neon_cycle_s", s.cycle_s);
    s.ignite_ms = read_duration(props, "neon_ignite_ms", s.ignite_ms);
    s.power_down_ms = read_duration(props, "neon_power_down_ms", s.power_down_ms);
    s.color = read_color(props, "neon_color", s.color);
    s.accent = read_color(props, "neon_accent", s.accent);
    s.random_order = text_is(props, "neon_order", "random");
    s.whole = text_is(props, "neon_regions", "whole");
    s.palette = read_palette_ref(props, "neon_palette").value_or(BuiltinPalette::spectrum);
    s.holiday_auto = switch_property(props, "neon_holiday_auto").value_or(false);
    s.accents = read_palette_ref(props, "neon_accents");
    if (std::optional<std::string_view> text = text_property(props, "neon_holiday")) {
        s.holiday = parse_holiday(*text).value_or(Holiday::christmas);
    }
    if (std::optional<std::string_view> text = text_property(props, "neon_colors")) {
        s.colors = parse_color_mode(*text).value_or(ColorMode::own);
    }
    return clamp_neon_settings(s);
}

std::optional<NeonSettings> neon_sign_settings(std::string_view type_id, const PropertyBag& props) {
    if (!is_neon_sign(type_id, props)) {
        return std::nullopt;
    }
    return read_neon_settings(props);
}

bool is_neon_sign(std::string_view type_id, const PropertyBag& props) {
    const bool* on = property_if<ValueKind::bool_>(props, "neon_sign");
    return on != nullptr && *on && is_neon_kind(type_id);
}

bool is_neon_kind(std::string_view type_id) {
    return type_id == "tandra.text" || type_id == "tandra.image" || type_id == "tandra.timer";
}

NeonSettings clamp_neon_settings(NeonSettings s) {
    const NeonSettings d;
    s.glow = clamp_or(s.glow, 0, 1, d.glow);
    s.core = clamp_or(s.core, 0, 1, d.core);
    s.flicker = clamp_or(s.flicker, 0, 1, d.flicker);
    s.stutter = clamp_or(s.stutter, 0, 1, d.stutter);
    s.light_ups = clamp_or(s.light_ups, 0, 1, d.light_ups);
    s.glow_size = clamp_or(s.glow_size, 2, 160, d.glow_size);
    s.unlit = clamp_or(s.unlit, 0, 0.5, d.unlit);
    s.threshold = clamp_or(s.threshold, 0.05, 0.95, d.threshold);
    s.cycle_s = clamp_or(s.cycle_s, 6, 120, d.cycle_s);
    s.ignite_ms = std::clamp<uint32_t>(s.ignite_ms, 400, 10000);
    s.power_down_ms = std::clamp<uint32_t>(s.power_down_ms, 600, 12000);
    for (float& c : s.color) {
        c = clamp_channel(c);
    }
    for (float& c : s.accent) {
        c = clamp_channel(c);
    }
    return s;
}

std::optional<ColorMode> parse_color_mode(std::string_view text) {
    return parse_name<ColorMode>(color_mode_names, text);
}

std::optional<Holiday> parse_holiday(std::string_view text) {
    return parse_name<Holiday>(holiday_names, text);
}

std::optional<BuiltinPalette> parse_builtin_palette(std::string_view text) {
    return parse_name<BuiltinPalette>(builtin_palette_names, text);
}

std::string_view color_mode_name(ColorMode mode) {
    return color_mode_names[static_cast<size_t>(mode)];
}

std::string_view holiday_name(Holiday holiday) {
    return holiday_names[static_cast<size_t>(holiday)];
}

std::string_view builtin_palette_name(BuiltinPalette palette) {
    return builtin_palette_names[static_cast<size_t>(palette)];
}

uint64_t neon_seed_for(const NeonSettings& settings, const Uuid& source_id) {
    uint64_t a = 0;
    if (settings.seed) {
        a = static_cast<uint64_t>(*settings.seed) ^ 0x6e656f6e5f736964;
    } else {
        const uint64_t hi = big_endian_u64(source_id, 0);
        const uint64_t lo = big_endian_u64(source_id, 8);
        a = lo ^ neon::draw(hi, 1);
    }
    return neon::draw(a, 1);
}

}  // namespace tandra
