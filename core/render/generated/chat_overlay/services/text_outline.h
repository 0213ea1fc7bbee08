#pragma once
// What a text layer draws around and behind its glyphs: the outline width (already scaled) with
// its colour, and the background colour.

#include <optional>

#include "model/records/values/property_bag.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

struct TextOutline {
    float width = 0;
    Rgba8 color{};
    friend bool operator==(const TextOutline&, const TextOutline&) = default;
};

// "outline_width" (a float, never an int) times `scale`, held to 0..255, with "outline_color";
// none below 0.05 px or with a transparent colour.
std::optional<TextOutline> text_outline(const PropertyBag& settings, double scale);

// "background" unless it is transparent.
std::optional<Rgba8> text_background(const PropertyBag& settings);

}  // namespace tandra::chat_overlay
