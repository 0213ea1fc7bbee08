#include "render/generated/chat_overlay/settings/read_overlay_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/unicode.h"
#include "chat/picture_address.h"
#include "render/generated/chat_overlay/values/shown_text.h"
#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::chat_overlay {

namespace {

// Unlike the general settings readers, a float is taken as it is (an infinity is then held at
// the key's bound).
std::optional<double> number(const PropertyBag& bag, std::string_view key) {
    const Value* v = find_property(bag, key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const double* f = value_if<ValueKind::float_>(*v)) {
        return *f;
    }
    if (const int64_t* i = value_if<ValueKind::int_>(*v)) {
        return static_cast<double>(*i);
    }
    return std::nullopt;
}

bool flag(const PropertyBag& bag, std::string_view key, bool fallback) {
    const Value* v = find_property(bag, key);
    const bool* b = v != nullptr ? value_if<ValueKind::bool_>(*v) : nullptr;
    return b != nullptr ? *b : fallback;
}

// Held within lo..hi, fraction cut off; NaN counts as 0 before the bounds apply.
uint32_t held(double v, double lo, double hi) {
    if (std::isnan(v)) {
        v = 0;
    }
    return static_cast<uint32_t>(std::clamp(v, lo, hi));
}

constexpr double u32_max = std::numeric_limits<uint32_t>::max();

uint32_t length(double fraction, double base, double lo, double hi) {
    return held(std::round(fraction * base), lo, hi);
}

std::vector<std::string> split_platforms(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        size_t end = comma == std::string_view::npos ? text.size() : comma;
        std::string_view piece = trim_white_space(text.substr(start, end - start));
        if (!piece.empty()) {
            out.emplace_back(piece);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return out;
}

constexpr std::string_view picture_keys[alert_picture_slots] = {
    "alert_image",         "alert_image.follow",     "alert_image.sub",
    "alert_image.support", "alert_image.redemption", "alert_image.raid",
    "alert_image.card"};
constexpr std::string_view text_keys[alert_text_slots] = {
    "alert_text.follow",  "alert_text.sub",        "alert_text.resub", "alert_text.gift_sub",
    "alert_text.support", "alert_text.redemption", "alert_text.raid"};
constexpr size_t alert_text_limit = 200;

std::optional<std::string_view> text_or_path(const PropertyBag& bag, std::string_view key) {
    const Value* v = find_property(bag, key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const PropertyText* t = value_if<ValueKind::text>(*v)) {
        return t->text;
    }
    if (const PropertyPath* p = value_if<ValueKind::path>(*v)) {
        return p->text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> alert_picture_address(std::string_view trimmed) {
    if (trimmed.empty()) {
        return std::nullopt;
    }
    if (trimmed == "none" || trimmed.starts_with("https://") || trimmed.starts_with("http://")) {
        return std::string(trimmed);
    }
    std::string address =
        trimmed.starts_with("file://") ? std::string(trimmed) : "file://" + std::string(trimmed);
    if (!chat::local_picture_path(address)) {
        return std::nullopt;
    }
    return address;
}

ChatOverlaySettings read_chat_overlay_settings(const PropertyBag& bag, double base_length) {
    const double L = base_length;
    ChatOverlaySettings s;

    std::pair<double, double> size{0.5, 0.75};
    if (const auto* v = property_if<ValueKind::vec2>(bag, "size")) {
        size = *v;
    }
    s.box_width = length(size.first, L, 40, 4096);
    s.box_height = length(size.second, L, 40, 4096);

    std::optional<std::string_view> look = text_property(bag, "look");
    s.look = look == "lines"   ? OverlayLook::lines
             : look == "panel" ? OverlayLook::panel
                               : OverlayLook::bubbles;

    std::optional<std::string_view> family = text_property(bag, "font_family");
    s.font_family = family && !family->empty() ? std::string(*family) : "Inter";
    s.text_size = length(number(bag, "text_size").value_or(0.026), L, 6, 400);
    s.weight = static_cast<uint16_t>(held(number(bag, "weight").value_or(500), 100, 900));
    s.color = property_color_rgba8(bag, "color").value_or(Rgba8{255, 255, 255, 255});
    s.background = property_color_rgba8(bag, "background")
                       .value_or(rgba_to_rgba8(Rgba{0.07f, 0.07f, 0.09f, 0.72f}));
    s.radius = length(number(bag, "radius").value_or(0.012), L, 1, u32_max);
    s.gap = length(number(bag, "gap").value_or(0.007), L, 1, u32_max);
    s.newest_top = text_property(bag, "order") == "newest_top";
    std::optional<std::string_view> align = text_property(bag, "align");
    s.align_right = align == "right";
    s.align_center = align == "center";
    s.show_chat = flag(bag, "show_chat", true);
    s.show_events = flag(bag, "show_events", true);
    s.show_platform = flag(bag, "show_platform", true);

    std::optional<std::string_view> badges = text_property(bag, "badges");
    if (badges == "compact") {
        s.badges = BadgeMode::compact;
    } else if (badges == "all") {
        s.badges = BadgeMode::all;
    } else if (badges == "none") {
        s.badges = BadgeMode::none;
    } else {
        s.badges = flag(bag, "show_roles", true) ? BadgeMode::compact : BadgeMode::none;
    }

    s.show_pronouns = flag(bag, "show_pronouns", true);
    s.hide_commands = flag(bag, "hide_commands", true);
    s.hide_bots = flag(bag, "hide_bots", false);
    s.show_featured = flag(bag, "show_featured", true);
    s.host_color = property_color_rgba8(bag, "host_color");
    s.mod_color = property_color_rgba8(bag, "mod_color");
    s.vip_color = property_color_rgba8(bag, "vip_color");
    s.sub_color = property_color_rgba8(bag, "sub_color");
    s.min_support = held(number(bag, "min_support").value_or(0), 0, 1000000000);
    if (std::optional<std::string_view> hidden = text_property(bag, "hide_platforms")) {
        s.hide_platforms = split_platforms(*hidden);
    }
    s.fade_after = held(number(bag, "fade_after").value_or(0), 0, 3600);

    std::optional<std::string_view> entrance = text_property(bag, "entrance");
    s.entrance = entrance == "fade"   ? EntranceStyle::fade
                 : entrance == "pop"  ? EntranceStyle::pop
                 : entrance == "none" ? EntranceStyle::none
                                      : EntranceStyle::slide;
    s.max_rows = held(number(bag, "max_rows").value_or(0), 0, 200);
    s.emote_size =
        static_cast<uint16_t>(held(number(bag, "emote_size").value_or(1.3) * 100, 60, 400));

    for (size_t slot = 0; slot < alert_picture_slots; ++slot) {
        if (std::optional<std::string_view> v = text_or_path(bag, picture_keys[slot])) {
            s.alert_pictures[slot] = alert_picture_address(trim_white_space(*v));
        }
    }
    for (size_t slot = 0; slot < alert_text_slots; ++slot) {
        if (std::optional<std::string_view> v = text_property(bag, text_keys[slot])) {
            std::string_view kept = first_characters(trim_white_space(*v), alert_text_limit);
            if (!kept.empty()) {
                s.alert_texts[slot] = std::string(kept);
            }
        }
    }
    s.alert_picture_size = length(number(bag, "alert_image_size").value_or(0.16), L, 16, 2048);
    return s;
}

}  // namespace tandra::chat_overlay
