#include "render/lettering/text/text_effects.h"

#include <fmt/format.h>

namespace tandra::render {

std::optional<TextEffects> text_effects(const PropertyBag& settings, double reference_height) {
    TextEffects effects;
    effects.fill = source_fill(settings);
    effects.outline = chat_overlay::text_outline(settings, reference_height);
    effects.background = chat_overlay::text_background(settings);
    if (!effects.fill && !effects.outline && !effects.background)
        return std::nullopt;
    if (std::optional<Rgba> color = color_property(settings, "color"))
        effects.color = *color;
    return effects;
}

std::string text_effects_key(const PropertyBag& settings, double reference_height) {
    const std::optional<TextEffects> e = text_effects(settings, reference_height);
    if (!e)
        return {};
    std::string key;
    if (e->fill) {
        key += fmt::format("fill {} {} {} [", static_cast<int>(e->fill->kind),
                           e->fill->linear_light ? 1 : 0, e->fill->angle);
        for (PackedColour c : e->fill->colours)
            key += fmt::format("{:08x} ", c);
        key += "] [";
        for (float m : e->fill->midpoints)
            key += fmt::format("{} ", m);
        key += "]";
    } else {
        key += fmt::format("color {} {} {} {}", e->color.r, e->color.g, e->color.b, e->color.a);
    }
    if (e->outline) {
        const auto& c = e->outline->color;
        key += fmt::format(";outline {} {} {} {} {}", e->outline->width, c[0], c[1], c[2], c[3]);
    }
    if (e->background) {
        const auto& c = *e->background;
        key += fmt::format(";background {} {} {} {}", c[0], c[1], c[2], c[3]);
    }
    return key;
}

}  // namespace tandra::render
