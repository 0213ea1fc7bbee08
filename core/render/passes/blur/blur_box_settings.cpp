#include "render/passes/blur/blur_box_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace tandra::render {

namespace {

// A number that is absent, of another kind or not finite gives `fallback`.
double number_or(const PropertyBag& bag, std::string_view key, double fallback) {
    const std::optional<double> value = number_property(bag, key);
    return value && std::isfinite(*value) ? *value : fallback;
}

}  // namespace

uint8_t read_blur_box_kind(const PropertyBag& bag) {
    const std::optional<std::string_view> text = text_property(bag, "kind");
    if (!text) {
        return 0;
    }
    constexpr std::pair<std::string_view, uint8_t> kinds[] = {
        {"box", 1}, {"motion", 2}, {"zoom", 3}, {"spin", 4}, {"pixelate", 5}};
    for (const auto& [word, kind] : kinds) {
        if (*text == word) {
            return kind;
        }
    }
    return 0;
}

BlurBoxSettings read_blur_box_settings(const PropertyBag& bag, double scale) {
    BlurBoxSettings out;
    const double feather = number_or(bag, "feather", 0);
    out.strength = std::clamp(number_or(bag, "radius", 24), 0.0, 400.0) * scale;
    out.angle = number_or(bag, "angle", 0) * 0.017453292519943295;
    out.block = std::clamp(number_or(bag, "block", 16), 2.0, 256.0) * scale;
    out.feather_across = std::clamp(number_or(bag, "feather_x", feather), 0.0, 400.0) * scale;
    out.feather_down = std::clamp(number_or(bag, "feather_y", feather), 0.0, 400.0) * scale;
    if (const std::optional<Rgba> tint = color_property(bag, "tint")) {
        out.tint = {std::clamp(tint->r, 0.0f, 1.0f), std::clamp(tint->g, 0.0f, 1.0f),
                    std::clamp(tint->b, 0.0f, 1.0f)};
    }
    out.tint_amount = static_cast<float>(std::clamp(number_or(bag, "tint_amount", 0), 0.0, 1.0));
    out.brightness = static_cast<float>(std::clamp(number_or(bag, "brightness", 0), -1.0, 1.0));
    out.opacity = static_cast<float>(std::clamp(number_or(bag, "opacity", 1), 0.0, 1.0));
    out.kind = read_blur_box_kind(bag);
    return out;
}

}  // namespace tandra::render
