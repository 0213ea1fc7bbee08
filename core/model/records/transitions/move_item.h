#pragma once
// One layer's own settings for Move transitions, kept by its scene under "move_items" keyed by
// the layer's id. Every member has a default: an empty object is a layer that glides straight,
// lands without settling and takes the transition's own easing and edges.

#include <concepts>
#include <optional>

#include "json/record.h"
#include "model/records/values/easing.h"
#include "model/records/transitions/glide_path.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/transitions/transition_move.h"

namespace tandra {

struct MoveItem {
    bool skip = false;  // no glide: the layer stands at its new place from the start
    std::optional<Easing> easing;
    std::optional<MoveEdge> enter;  // none: the transition's own
    std::optional<MoveEdge> exit;
    GlidePath path;
    GlideSettle settle = GlideSettle::none;

    friend bool operator==(const MoveItem&, const MoveItem&) = default;
};

template <std::same_as<MoveItem> Self>
constexpr auto describe(json::As<Self>) {
    using M = Self;
    return json::record("MoveItem", json::defaulted("skip", &M::skip),
                        json::optional_defaulted("easing", &M::easing).omit_when(json::when_none),
                        json::optional_defaulted("enter", &M::enter).omit_when(json::when_none),
                        json::optional_defaulted("exit", &M::exit).omit_when(json::when_none),
                        json::defaulted("path", &M::path).omit_when([](const GlidePath& p) {
                            return is_straight(p);
                        }),
                        json::defaulted("settle", &M::settle).omit_when([](GlideSettle s) {
                            return s == GlideSettle::none;
                        }));
}

}  // namespace tandra
