#include "render/generated/chat_overlay/cards/card_style.h"

#include <algorithm>
#include <cmath>

#include "json/record.h"
#include "render/generated/chat_overlay/values/colour_texts.h"
#include "render/generated/chat_overlay/values/lenient_codec.h"

namespace tandra::chat_overlay {

namespace {

// The parts of a card design document the built-in row honours. Every member is optional, and
// one of another JSON type counts as absent.
struct StyleBackground {
    std::optional<std::string> type;
    std::optional<std::vector<json::Value>> colors;
    std::optional<std::string> color;
    std::optional<double> angle;
};
struct StylePaint {
    std::optional<std::string> value;
    std::optional<std::vector<json::Value>> colors;
};
struct StyleTextLine {
    std::optional<StylePaint> color;
};
struct StyleIcon {
    std::optional<std::string> type;
};
struct StyleBorder {
    std::optional<std::string> color;
    std::optional<uint64_t> width;
};
struct StyleDesign {
    std::optional<StyleBackground> background;
    std::optional<json::Value> border;
    std::optional<StyleTextLine> text_line1;
    std::optional<StyleIcon> icon;
};

template <typename T>
using L = Lenient<T>;

template <std::same_as<StyleBackground> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "StyleBackground",
        json::optional("type", &Self::type).template with_codec<L<std::string>>(),
        json::optional("colors", &Self::colors).template with_codec<L<std::vector<json::Value>>>(),
        json::optional("color", &Self::color).template with_codec<L<std::string>>(),
        json::optional("angle", &Self::angle).template with_codec<L<double>>());
}
template <std::same_as<StylePaint> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "StylePaint", json::optional("value", &Self::value).template with_codec<L<std::string>>(),
        json::optional("colors", &Self::colors).template with_codec<L<std::vector<json::Value>>>());
}
template <std::same_as<StyleTextLine> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("StyleTextLine",
                        json::optional("color", &Self::color).template with_codec<L<StylePaint>>());
}
template <std::same_as<StyleIcon> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("StyleIcon",
                        json::optional("type", &Self::type).template with_codec<L<std::string>>());
}
template <std::same_as<StyleBorder> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("StyleBorder",
                        json::optional("color", &Self::color).template with_codec<L<std::string>>(),
                        json::optional("width", &Self::width).template with_codec<L<uint64_t>>());
}
template <std::same_as<StyleDesign> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "StyleDesign",
        json::optional("background", &Self::background).template with_codec<L<StyleBackground>>(),
        json::optional("border", &Self::border),
        json::optional("textLine1", &Self::text_line1).template with_codec<L<StyleTextLine>>(),
        json::optional("icon", &Self::icon).template with_codec<L<StyleIcon>>());
}

std::optional<Rgba8> colour_text(const json::Value& v) {
    const std::string* s = v.if_string();
    return s != nullptr ? parse_hex_color(*s) : std::nullopt;
}

std::optional<Rgba8> explicit_text_colour(const StyleDesign& d) {
    if (!d.text_line1 || !d.text_line1->color) {
        return std::nullopt;
    }
    const StylePaint& paint = *d.text_line1->color;
    if (paint.value) {
        if (std::optional<Rgba8> c = parse_hex_color(*paint.value)) {
            return c;
        }
    }
    if (paint.colors && !paint.colors->empty()) {
        return colour_text(paint.colors->front());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> json_text_field(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    const std::string* s = member != nullptr ? member->if_string() : nullptr;
    if (s == nullptr || s->empty()) {
        return std::nullopt;
    }
    return *s;
}

CardBorder read_card_border(const json::Value& border) {
    std::optional<StyleBorder> read = read_leniently<StyleBorder>(border);
    if (!read || !read->color || !read->width) {
        return {};
    }
    std::optional<Rgba8> color = parse_hex_color(*read->color);
    if (!color) {
        return {};
    }
    return {true, *color, static_cast<uint32_t>(*read->width)};
}

std::optional<CardStyle> read_card_style(const ChatEvent& event) {
    if (event.kind != ChatEventKind::redemption || !event.meta.is_object()) {
        return std::nullopt;
    }
    const json::Value* design_value = event.meta.find("cardDesign");
    if (design_value == nullptr) {
        return std::nullopt;
    }
    std::optional<StyleDesign> design = read_leniently<StyleDesign>(*design_value);
    if (!design || !design->background) {
        return std::nullopt;
    }
    const StyleBackground& b = *design->background;
    CardStyle style;
    if (b.type == "gradient") {
        if (!b.colors) {
            return std::nullopt;
        }
        for (const json::Value& c : *b.colors) {
            if (std::optional<Rgba8> colour = colour_text(c)) {
                style.stops.push_back(*colour);
            }
        }
    } else if (b.color) {
        if (std::optional<Rgba8> colour = parse_hex_color(*b.color)) {
            style.stops.push_back(*colour);
        }
    }
    if (style.stops.empty()) {
        return std::nullopt;
    }
    style.angle = b.angle ? static_cast<float>(*b.angle) : 135.0f;
    if (design->border) {
        CardBorder border = read_card_border(*design->border);
        style.has_border = border.usable && border.width != 0;
        style.border_color = border.color;
        style.border_width = border.width;
    }
    Rgba8 first = style.stops.front();
    Rgba8 last = style.stops.back();
    Rgba8 middle{0, 0, 0, first[3]};
    for (int i = 0; i < 3; ++i) {
        double m = first[i] + (last[i] - first[i]) * 0.5;
        middle[i] = static_cast<uint8_t>(std::clamp(std::round(m), 0.0, 255.0));
    }
    std::optional<Rgba8> wanted = explicit_text_colour(*design);
    if (wanted && contrast_ratio(*wanted, middle) >= 3) {
        style.text_color = *wanted;
    } else {
        style.text_color =
            relative_luminance(middle) < 0.4 ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 255};
    }
    if (const json::Value* icon = design_value->find("icon"); icon != nullptr && design->icon) {
        if (design->icon->type == "custom") {
            style.icon_url = json_text_field(*icon, "customIconUrl");
        } else if (design->icon->type == "emote") {
            style.icon_url = json_text_field(*icon, "emoteUrl");
        } else if (design->icon->type == "emoji") {
            style.emoji = json_text_field(*icon, "emoji");
        }
    }
    return style;
}

}  // namespace tandra::chat_overlay
