#pragma once
// A scene transition: which kind plays when a scene comes on air, for how long, under which
// name, with which easing and whether backward. The kind's tag "type" and its members stand in
// the transition's own object, so a transition is only ever an object. The default transition
// is the cut of 0 ms.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "json/record.h"
#include "json/record_out_of_line.h"
#include "model/records/values/easing.h"
#include "model/records/values/property_bag.h"
#include "model/records/transitions/stinger.h"
#include "model/records/transitions/transition_effect.h"
#include "model/records/transitions/transition_kinds.h"
#include "model/records/transitions/transition_layer_by_layer.h"
#include "model/records/transitions/transition_move.h"
#include "model/records/transitions/transition_shader.h"

namespace tandra {

// In declaration order: the tag may also be the position.
using TransitionKindVariant =
    std::variant<transition_kinds::Cut, transition_kinds::Fade, transition_kinds::FadeToColor,
                 transition_kinds::Slide, transition_kinds::Swipe, transition_kinds::LumaWipe,
                 Stinger, MoveSettings, EffectSettings, CustomShader, PackChoice, LayerByLayer>;

// Used as a std::variant. Copy, move, destruction and comparison are out of line
// (transition_kind.cpp): the variant's own instantiated every kind's in each file that copied
// or compared a transition, and the collection state holds transitions in several places.
struct TransitionKind : TransitionKindVariant {
    using TransitionKindVariant::TransitionKindVariant;

    TransitionKind();
    TransitionKind(const TransitionKind& other);
    TransitionKind(TransitionKind&& other) noexcept;
    TransitionKind& operator=(const TransitionKind& other);
    TransitionKind& operator=(TransitionKind&& other) noexcept;
    ~TransitionKind();

    // As the variant compares: the same kind with equal settings.
    friend bool operator==(const TransitionKind& a, const TransitionKind& b);
};

template <std::same_as<TransitionKind> Self>
constexpr auto describe(json::As<Self>) {
    namespace k = transition_kinds;
    return json::internally_tagged<Self>(
        "TransitionKind", "type", json::unit_variant<k::Cut>("cut", "Cut"),
        json::unit_variant<k::Fade>("fade", "Fade"),
        json::struct_variant<k::FadeToColor>("fade_to_color", "FadeToColor"),
        json::struct_variant<k::Slide>("slide", "Slide"),
        json::struct_variant<k::Swipe>("swipe", "Swipe"),
        json::struct_variant<k::LumaWipe>("luma_wipe", "LumaWipe"),
        json::newtype_variant<Stinger>("stinger", "Stinger"),
        json::newtype_variant<MoveSettings>("move", "Move"),
        json::newtype_variant<EffectSettings>("effect", "Effect"),
        json::newtype_variant<CustomShader>("shader", "Shader"),
        json::newtype_variant<PackChoice>("pack", "Pack"),
        json::newtype_variant<LayerByLayer>("layer_by_layer", "LayerByLayer"));
}

struct Transition {
    TransitionKind kind;
    uint32_t duration_ms = 0;
    std::optional<std::string> name;  // shown instead of the kind's label when not blank
    std::optional<Easing> easing;
    // Still from the scene on air to the next, the motion the other way.
    bool reverse = false;

    friend bool operator==(const Transition&, const Transition&) = default;
};

template <std::same_as<Transition> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::record("Transition", json::spread(&T::kind),
                        json::defaulted("duration_ms", &T::duration_ms),
                        json::optional_defaulted("name", &T::name).omit_when(json::when_none),
                        json::optional_defaulted("easing", &T::easing).omit_when(json::when_none),
                        json::defaulted("reverse", &T::reverse).omit_when(json::when_false));
}

inline bool is_cut_transition(const TransitionKind& kind) {
    return std::holds_alternative<transition_kinds::Cut>(kind);
}

// The cut of 0 ms with no name, easing or reverse; a collection leaves such a transition out.
inline bool is_default_transition(const Transition& transition) {
    return transition == Transition{};
}

}  // namespace tandra

// Its codec is compiled once, in transition_codec.cpp.
TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::Transition)
