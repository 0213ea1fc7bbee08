#pragma once
// The "effect" transition: one of the built-in shader effects carries the switch. All six
// members travel whatever the effect; which of them an effect uses is the renderer's.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

#include "json/record.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct EffectSettings {
    Effect effect = Effect::zoom_in;
    double amount = 0.5;
    double softness = 0.1;
    double angle = 0.0;  // degrees
    uint32_t count = 8;  // bars, blinds or squares
    IrisShape shape = IrisShape::circle;

    friend bool operator==(const EffectSettings&, const EffectSettings&) = default;
};

template <std::same_as<EffectSettings> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::record("EffectSettings", json::required("effect", &E::effect),
                        json::defaulted("amount", &E::amount),
                        json::defaulted("softness", &E::softness),
                        json::defaulted("angle", &E::angle), json::defaulted("count", &E::count),
                        json::defaulted("shape", &E::shape));
}

// The number a failed name look-up gives in place of an effect (one past the last).
inline constexpr uint8_t no_builtin_effect = 21;

// The effect's wire name ("zoom_in"); also the type id of an effect transition.
std::string_view effect_name(Effect effect);
// The effect of exactly that name (case counts, nothing is trimmed), else none.
std::optional<Effect> effect_from_name(std::string_view name);
// The same as a number: the effect's position, or `no_builtin_effect`.
uint8_t parse_effect_name(std::string_view name);
// "Zoom in", "Spin blur", ...
std::string_view effect_label(Effect effect);

}  // namespace tandra
