#include "render/generated/chat_overlay/services/text_outline.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::chat_overlay {

std::optional<TextOutline> text_outline(const PropertyBag& settings, double scale) {
    const double* width = property_if<ValueKind::float_>(settings, "outline_width");
    const Rgba* color = property_if<ValueKind::color>(settings, "outline_color");
    if (width == nullptr || color == nullptr) {
        return std::nullopt;
    }
    double w = scale * *width;
    w = std::isnan(w) ? 0.0 : std::clamp(w, 0.0, 255.0);
    Rgba8 bytes = rgba_to_rgba8(*color);
    float narrow = static_cast<float>(w);
    if (narrow < 0.05f || bytes[3] == 0) {
        return std::nullopt;
    }
    return TextOutline{narrow, bytes};
}

std::optional<Rgba8> text_background(const PropertyBag& settings) {
    std::optional<Rgba8> color = property_color_rgba8(settings, "background");
    if (!color || (*color)[3] == 0) {
        return std::nullopt;
    }
    return color;
}

}  // namespace tandra::chat_overlay
