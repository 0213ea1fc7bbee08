#include "model/records/transitions/transition_effect.h"

#include <array>

namespace tandra {
namespace {

constexpr const auto& effect_words = json::description_of<Effect>.words;

constexpr std::array<std::string_view, 21> effect_labels = {
    "Zoom in",    "Zoom out",     "Blur",         "Spin blur",        "Pixelate",   "Swirl",
    "Ripple",     "Glitch",       "Dissolve",     "Directional wipe", "Clock wipe", "Iris",
    "Barn doors", "Blinds",       "Checkerboard", "Page curl",        "Cube",       "Flip",
    "Luma burn",  "Sliding bars", "Color shift",
};
static_assert(effect_labels.size() == effect_words.size());
static_assert(effect_words.size() == no_builtin_effect);

}  // namespace

std::string_view effect_name(Effect effect) {
    const auto index = static_cast<size_t>(effect);
    return index < effect_words.size() ? effect_words[index] : std::string_view();
}

std::optional<Effect> effect_from_name(std::string_view name) {
    for (size_t i = 0; i < effect_words.size(); ++i) {
        if (effect_words[i] == name) {
            return static_cast<Effect>(i);
        }
    }
    return std::nullopt;
}

uint8_t parse_effect_name(std::string_view name) {
    const std::optional<Effect> effect = effect_from_name(name);
    return effect ? static_cast<uint8_t>(*effect) : no_builtin_effect;
}

std::string_view effect_label(Effect effect) {
    const auto index = static_cast<size_t>(effect);
    return index < effect_labels.size() ? effect_labels[index] : std::string_view();
}

}  // namespace tandra
