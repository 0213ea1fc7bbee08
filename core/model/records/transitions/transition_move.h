#pragma once
// The settings of the Move transition: layers that both scenes have glide from their place in
// the scene on air to their place in the next; a layer only one scene has comes in or goes by a
// `MoveEdge`.

#include <concepts>
#include <optional>

#include "json/record.h"
#include "model/records/values/easing.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// One way of coming in or going. Its members' own defaults (in place, no zoom, no fade) are not
// those of an absent "enter" or "exit" of `MoveSettings`.
struct MoveEdge {
    MoveFrom from = MoveFrom::in_place;
    bool zoom = false;
    bool fade = false;
    std::optional<Easing> easing;  // none: the glide's own easing

    friend bool operator==(const MoveEdge&, const MoveEdge&) = default;
};

template <std::same_as<MoveEdge> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::record("MoveEdge", json::defaulted("from", &E::from),
                        json::defaulted("zoom", &E::zoom), json::defaulted("fade", &E::fade),
                        json::optional_defaulted("easing", &E::easing).omit_when(json::when_none));
}

struct MoveSettings {
    Easing glide{Curve::cubic, EaseMode::in_out};
    bool match_names = false;  // pair layers of the two scenes by name as well
    MoveEdge enter{MoveFrom::left, true, false, std::nullopt};
    MoveEdge exit{MoveFrom::right, true, false, std::nullopt};

    friend bool operator==(const MoveSettings&, const MoveSettings&) = default;
};

template <std::same_as<MoveSettings> Self>
constexpr auto describe(json::As<Self>) {
    using M = Self;
    return json::record("MoveSettings", json::defaulted("glide", &M::glide),
                        json::defaulted("match_names", &M::match_names),
                        json::defaulted("enter", &M::enter), json::defaulted("exit", &M::exit));
}

}  // namespace tandra
