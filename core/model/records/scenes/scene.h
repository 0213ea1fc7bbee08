#pragma once
// A scene: its layers on each canvas it is shown on, its own filters, the transition it comes on
// air with and the per-layer settings of Move transitions.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_out_of_line.h"
#include "model/records/sources/filter.h"
#include "model/records/transitions/move_item.h"
#include "model/records/values/name.h"
#include "model/records/values/name_json.h"
#include "model/records/scenes/scene_layout.h"
#include "model/records/transitions/transition.h"

namespace tandra {

struct Scene {
    Uuid id;
    Name name;
    bool no_audio = false;                    // the scene's sound is not heard
    std::map<Uuid, SceneLayout> layouts;      // by canvas id
    int64_t next_item_id = 1;                 // the per-scene number the next new layer takes
    std::vector<Filter> filters;              // in chain order
    std::optional<Transition> transition_in;  // wins over the default when this scene comes on
    std::map<Uuid, MoveItem> move_items;      // by layer id

    friend bool operator==(const Scene&, const Scene&) = default;
};

template <std::same_as<Scene> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::record(
        "Scene", json::required("id", &S::id), json::required("name", &S::name),
        json::defaulted("no_audio", &S::no_audio), json::required("layouts", &S::layouts),
        json::required("next_item_id", &S::next_item_id),
        json::defaulted("filters", &S::filters).omit_when(json::when_empty),
        json::optional_defaulted("transition_in", &S::transition_in).omit_when(json::when_none),
        json::defaulted("move_items", &S::move_items).omit_when(json::when_empty));
}

}  // namespace tandra

// Its codec is compiled once, in scene_codec.cpp.
TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::Scene)
