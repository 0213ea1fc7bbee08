#pragma once
// What a text or timer layer paints over and behind its letters once the text engine has drawn
// them: a gradient fill (else its colour), an outline behind the letters and a background colour
// under the whole picture. A layer with none of these keeps the engine's white letters, tinted by
// its colour when drawn.

#include <optional>
#include <string>

#include "model/records/values/property_bag.h"
#include "render/generated/chat_overlay/services/text_outline.h"
#include "render/generated/fills/fills.h"

namespace tandra::render {

struct TextEffects {
    std::optional<Fill> fill;
    Rgba color{1, 1, 1, 1};                            // the letters' colour where there is no fill
    std::optional<chat_overlay::TextOutline> outline;  // its width in pixels at the height
    std::optional<Rgba8> background;
};

// None when the settings ask for no fill, outline or background.
std::optional<TextEffects> text_effects(const PropertyBag& settings, double reference_height);

// The effects in one comparable text (empty for none): a text picture is painted again when it
// changes.
std::string text_effects_key(const PropertyBag& settings, double reference_height);

}  // namespace tandra::render
