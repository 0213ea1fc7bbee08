#include "model/effects/transition_names.h"

#include <array>
#include <variant>

#include "base/unicode.h"

namespace tandra {
namespace {

constexpr std::string_view pack_prefix = "pack:";

// By the kind's position; the effect and pack kinds have labels of their own.
constexpr std::array<std::string_view, std::variant_size_v<TransitionKindVariant>> kind_labels = {
    "Cut",  "Fade", "Fade to color", "Slide", "Swipe",          "Luma wipe", "Stinger",
    "Move", "",     "Custom shader", "",      "Layer by layer",
};

// The catalogue knows the id when a choice of it without settings passes its check.
bool pack_is_known(std::string_view id, const PackRules& packs) {
    return packs.check_choice && packs.check_choice(PackChoice{std::string(id), {}}).has_value();
}

std::string pack_display_name(std::string_view id, const PackRules& packs) {
    return packs.display_name ? packs.display_name(id) : std::string(id);
}

std::optional<TransitionKind> kind_of_word(std::string_view word) {
    namespace k = transition_kinds;
    if (word == "cut") {
        return k::Cut{};
    }
    if (word == "fade") {
        return k::Fade{};
    }
    if (word == "fade_to_color") {
        return k::FadeToColor{Rgba{0, 0, 0, 1}, 0.5};
    }
    if (word == "slide") {
        return k::Slide{};
    }
    if (word == "swipe") {
        return k::Swipe{};
    }
    if (word == "luma_wipe") {
        // Softer than a luma wipe read without "softness".
        return k::LumaWipe{wipe_patterns::Builtin{WipeShape::horizontal}, 0.1, false};
    }
    if (word == "move") {
        return MoveSettings{};
    }
    if (word == "layer_by_layer") {
        return LayerByLayer{};
    }
    return std::nullopt;
}

}  // namespace

std::string transition_display_name(const Transition& transition, const PackRules& packs) {
    if (transition.name && !trim_white_space(*transition.name).empty()) {
        return *transition.name;
    }
    if (const auto* pack = std::get_if<PackChoice>(&transition.kind)) {
        return pack_is_known(pack->id, packs) ? pack_display_name(pack->id, packs) : pack->id;
    }
    return transition_kind_label(transition.kind, packs);
}

std::string transition_kind_label(const TransitionKind& kind, const PackRules& packs) {
    if (const auto* effect = std::get_if<EffectSettings>(&kind)) {
        return std::string(effect_label(effect->effect));
    }
    if (const auto* pack = std::get_if<PackChoice>(&kind)) {
        return pack_is_known(pack->id, packs) ? pack_display_name(pack->id, packs)
                                              : "Pack transition";
    }
    return std::string(kind_labels[kind.index()]);
}

std::string transition_type_id(const TransitionKind& kind) {
    if (const auto* effect = std::get_if<EffectSettings>(&kind)) {
        return std::string(effect_name(effect->effect));
    }
    if (const auto* pack = std::get_if<PackChoice>(&kind)) {
        return std::string(pack_prefix) + pack->id;
    }
    return std::string(json::variant_words<TransitionKind>[kind.index()]);
}

std::optional<TransitionKind> default_transition_kind(std::string_view type_id,
                                                      const PackRules& packs) {
    if (auto kind = kind_of_word(type_id)) {
        return kind;
    }
    if (type_id.starts_with(pack_prefix)) {
        const std::string_view id = type_id.substr(pack_prefix.size());
        if (id.empty() || !pack_is_known(id, packs)) {
            return std::nullopt;
        }
        return PackChoice{std::string(id), {}};
    }
    if (auto effect = effect_from_name(type_id)) {
        EffectSettings settings;
        settings.effect = *effect;
        return settings;
    }
    return std::nullopt;
}

}  // namespace tandra
