#include "chat/message_effects.h"

#include <array>

#include "base/unicode.h"

namespace tandra::chat {

namespace {

constexpr LookColour rgb(uint32_t value, uint8_t alpha = 0xFF) {
    return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value), alpha};
}

LookColour with_alpha(LookColour colour, uint8_t alpha) {
    colour[3] = alpha;
    return colour;
}

constexpr LookColour inner_fill = rgb(0x18181B);

Look frame_look(std::string key, std::vector<LookColour> stops, LookColour shadow, LookColour halo,
                LookTarget target) {
    Look look;
    look.key = std::move(key);
    look.kind = "frame";
    look.radius = 8;
    look.pad = 2;
    look.stops = std::move(stops);
    look.flow = LookFlowField{3, 3000, true};
    look.shadows = {{16, shadow}};
    look.halo = LookHaloField{3, 11, {halo}, {10, 14}, {0.4f, 0.7f}, 2000};
    if (target == LookTarget::dock) {
        look.inner = inner_fill;
    }
    return look;
}

Look sky_frame(std::string key, LookTarget target) {
    return frame_look(std::move(key), {rgb(0x7DD3FC), rgb(0x0EA5E9), rgb(0x38BDF8), rgb(0x7DD3FC)},
                      rgb(0x0EA5E9, 0x80), rgb(0x0EA5E9, 0x66), target);
}

Look single_colour_frame(std::string key, LookColour c, LookTarget target) {
    return frame_look(std::move(key), {c, with_alpha(c, 0xAA), c}, with_alpha(c, 0x40),
                      with_alpha(c, 0x40), target);
}

Look text_look(std::string key) {
    Look look;
    look.key = std::move(key);
    look.kind = "text";
    look.radius = 8;
    look.pad = 2;
    return look;
}

Look color_glow_look(std::string key, LookColour c) {
    return single_colour_frame(std::move(key), c, LookTarget::overlay);
}

struct GlowRow {
    std::string_view name;
    uint32_t light;
    uint32_t middle;
    uint32_t dark;
};
constexpr std::array<GlowRow, 8> glow_palette = {{
    {"rose", 0xF472B6, 0xEC4899, 0xDB2777},
    {"amber", 0xFBBF24, 0xF59E0B, 0xD97706},
    {"azure", 0x38BDF8, 0x0EA5E9, 0x0284C7},
    {"sunset", 0xFB923C, 0xF97316, 0xEA580C},
    {"golden", 0xFDE047, 0xEAB308, 0xCA8A04},
    {"violet", 0xA78BFA, 0x8B5CF6, 0x7C3AED},
    {"crimson", 0xF87171, 0xEF4444, 0xDC2626},
    {"emerald", 0x34D399, 0x10B981, 0x059669},
}};

// The glow of the middle colour at alpha 80.
std::optional<Look> named_glow_look(std::string key, std::string_view name, LookTarget target) {
    for (const GlowRow& row : glow_palette) {
        if (row.name == name) {
            const LookColour glow = rgb(row.middle, 0x80);
            return frame_look(
                std::move(key),
                {rgb(row.light), rgb(row.middle), rgb(row.dark), rgb(row.middle), rgb(row.light)},
                glow, glow, target);
        }
    }
    return std::nullopt;
}

Look rainbow_look(std::string key, LookTarget target) {
    Look look;
    look.key = std::move(key);
    look.kind = "frame";
    look.radius = 8;
    look.pad = 2;
    look.stops = {rgb(0xFF6EC4), rgb(0x7873F5), rgb(0x4ADE80), rgb(0xFACC15), rgb(0xFF6EC4)};
    look.flow = LookFlowField{4, 4000, false};
    look.shadows = {
        {12, rgb(0xFF6EC4, 0x80)}, {24, rgb(0x7873F5, 0x4D)}, {36, rgb(0x4ADE80, 0x33)}};
    look.halo = LookHaloField{4,
                              12,
                              {rgb(0xFF6EC4, 0x66), rgb(0x7873F5, 0x66), rgb(0x4ADE80, 0x66),
                               rgb(0xFACC15, 0x66), rgb(0xFF6EC4, 0x66)},
                              {8, 12},
                              {0.5f, 0.8f},
                              2000};
    if (target == LookTarget::dock) {
        look.inner = inner_fill;
    }
    return look;
}

struct GalaxyRow {
    std::string_view variant;
    std::vector<LookColour> stops;
    std::vector<LookColour> background;
    LookColour halo;
    LookColour accent;
    std::string_view wash;
};

const GalaxyRow& galaxy_row(std::optional<std::string_view> variant) {
    static const std::array<GalaxyRow, 5> rows = {{
        {"nebula",
         {rgb(0xC084FC), rgb(0x9333EA), rgb(0x7C3AED), rgb(0xA855F7), rgb(0xC084FC)},
         {rgb(0x0A0614), rgb(0x150A28), rgb(0x1E1040), rgb(0x150A28), rgb(0x0A0614)},
         rgb(0x9333EA, 0x80),
         rgb(0xC084FC, 0xE6),
         ""},
        {"aurora",
         {rgb(0x5EEAD4), rgb(0x2DD4BF), rgb(0x14B8A6), rgb(0x34D399), rgb(0x5EEAD4)},
         {rgb(0x021A1A), rgb(0x042F2E), rgb(0x064E3B), rgb(0x042F2E), rgb(0x021A1A)},
         rgb(0x2DD4BF, 0x80),
         rgb(0x5EEAD4, 0xE6),
         "aurora"},
        {"cosmic",
         {rgb(0x60A5FA), rgb(0x3B82F6), rgb(0x2563EB), rgb(0x3B82F6), rgb(0x60A5FA)},
         {rgb(0x010409), rgb(0x0C1222), rgb(0x0F172A), rgb(0x0C1222), rgb(0x010409)},
         rgb(0x3B82F6, 0x80),
         rgb(0x60A5FA, 0xE6),
         "cosmic"},
        {"stardust",
         {rgb(0xFDA4AF), rgb(0xF472B6), rgb(0xEC4899), rgb(0xF472B6), rgb(0xFDA4AF)},
         {rgb(0x120A0E), rgb(0x1F1318), rgb(0x2D1B29), rgb(0x1F1318), rgb(0x120A0E)},
         rgb(0xF472B6, 0x80),
         rgb(0xFBBF24, 0xE6),
         "stardust"},
        {"",
         {rgb(0x9333EA), rgb(0x7C3AED), rgb(0xA855F7), rgb(0x9333EA)},
         {rgb(0x0B0F1E), rgb(0x1A1030), rgb(0x0D0618)},
         rgb(0x9333EA, 0x66),
         rgb(0xC084FC, 0xCC),
         ""},
    }};
    for (const GalaxyRow& row : rows) {
        if (variant && !row.variant.empty() && row.variant == *variant) {
            return row;
        }
    }
    return rows.back();
}

Look galaxy_look(std::string key, std::optional<std::string_view> variant, LookTarget target) {
    const GalaxyRow& row = galaxy_row(variant);
    Look look;
    look.key = std::move(key);
    look.kind = "galaxy";
    look.radius = 8;
    look.pad = 2;
    look.stops = row.stops;
    look.background = row.background;
    look.flow = LookFlowField{3, 4000, false};
    look.halo = LookHaloField{4, 12, {row.halo}, {12, 16}, {0.4f, 0.6f}, 3000};
    if (target == LookTarget::dock) {
        look.stars = LookStars{row.accent, std::string(row.wash)};
    }
    return look;
}

bool is_galaxy_variant(std::string_view name) {
    return name == "nebula" || name == "aurora" || name == "cosmic" || name == "stardust";
}

std::optional<Look> overlay_look(const std::string& k, const std::optional<LookColour>& c) {
    if (k == "glow") {
        Look look = text_look(k);
        look.text_glow = c.value_or(rgb(0xFFD700));
        return look;
    }
    if (k == "shake" || k == "bounce") {
        Look look = text_look(k);
        look.motion = k;
        return look;
    }
    if (k == "rainbow") {
        return rainbow_look(k, LookTarget::overlay);
    }
    if (k == "gigantify") {
        Look look = text_look(k);
        look.giant = "first2";
        look.bold = true;
        return look;
    }
    if (k == "msg-color" || k == "custom_glow") {
        return c ? color_glow_look(k, *c)
                 : single_colour_frame(k, rgb(0x7DD3FC), LookTarget::overlay);
    }
    if (k == "galaxy") {
        return galaxy_look(k, "nebula", LookTarget::overlay);
    }
    if (k == "galaxy_nebula" || k == "galaxy_aurora" || k == "galaxy_cosmic" ||
        k == "galaxy_stardust") {
        return galaxy_look(k, std::string_view(k).substr(7), LookTarget::overlay);
    }
    if (k.size() < 5) {
        return std::nullopt;
    }
    if (k.starts_with("glow_")) {
        std::optional<Look> glow =
            named_glow_look(k, std::string_view(k).substr(5), LookTarget::overlay);
        return glow ? glow : sky_frame(k, LookTarget::overlay);
    }
    if (k.size() > 6 && k.starts_with("galaxy_")) {
        return galaxy_look(k, "nebula", LookTarget::overlay);
    }
    return std::nullopt;
}

std::optional<Look> dock_look(const std::string& k) {
    if (k == "galaxy") {
        return galaxy_look(k, "nebula", LookTarget::dock);
    }
    if (k == "rainbow") {
        return rainbow_look(k, LookTarget::dock);
    }
    if (k == "gigantify") {
        Look look = text_look(k);
        look.giant = "first2";
        return look;
    }
    if (k == "msg-color" || k == "custom_glow") {
        return sky_frame(k, LookTarget::dock);
    }
    if (k.size() < 5) {
        return std::nullopt;
    }
    if (k.starts_with("glow_")) {
        return named_glow_look(k, std::string_view(k).substr(5), LookTarget::dock);
    }
    if (k.size() > 6 && k.starts_with("galaxy_")) {
        const std::string_view variant = std::string_view(k).substr(7);
        return galaxy_look(k, is_galaxy_variant(variant) ? std::optional(variant) : std::nullopt,
                           LookTarget::dock);
    }
    return std::nullopt;
}

}  // namespace

std::optional<LookColour> parse_effect_color(std::string_view text) {
    text = trim_white_space(text);
    if (!text.starts_with('#') || (text.size() != 4 && text.size() != 7)) {
        return std::nullopt;
    }
    std::string digits(text.substr(1));
    if (digits.size() == 3) {
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    }
    return parse_look_colour("#" + digits);
}

std::optional<Look> look_for_effect(const std::optional<std::string>& key,
                                    const std::optional<std::string>& colour, LookTarget target) {
    const std::string k = key ? std::string(trim_white_space(*key)) : std::string();
    const std::optional<LookColour> c = colour ? parse_effect_color(*colour) : std::nullopt;
    if (k.empty()) {
        if (target == LookTarget::overlay && c) {
            return color_glow_look("custom_glow", *c);
        }
        return std::nullopt;
    }
    if (k == "power_ups_message_effect") {
        return single_colour_frame(k, rgb(0x9146FF), target);
    }
    if (k == "power_ups_gigantified_emote") {
        Look look = text_look(k);
        look.giant = "last";
        return look;
    }
    return target == LookTarget::overlay ? overlay_look(k, c) : dock_look(k);
}

std::optional<json::Value> effect_meta_value(const std::optional<std::string>& key,
                                             const std::optional<std::string>& colour) {
    const std::optional<Look> dock = look_for_effect(key, colour, LookTarget::dock);
    const std::optional<Look> overlay = look_for_effect(key, colour, LookTarget::overlay);
    if (!dock && !overlay) {
        return std::nullopt;
    }
    const auto text_or_null = [](const std::optional<std::string>& text) {
        return text ? json::Value(*text) : json::Value();
    };
    return json::Value(json::Object{
        {"key", text_or_null(key)},
        {"color", text_or_null(colour)},
        {"dock", dock ? message_look_value(*dock) : json::Value()},
        {"overlay", overlay ? message_look_value(*overlay) : json::Value()},
    });
}

std::optional<Look> look_from_meta(const json::Value& meta, LookTarget target) {
    return read_message_look(meta, target == LookTarget::overlay);
}

}  // namespace tandra::chat
