#pragma once
// One layer of a scene on one canvas: what it shows, where and how it is placed, cropped,
// blended and decorated, its saved framings, its own show and hide transitions and whatever
// animation is running on it.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/layers/blend_mode.h"
#include "model/records/layers/clip.h"
#include "model/records/layers/crop.h"
#include "model/records/layers/framing.h"
#include "model/records/layers/item_content.h"
#include "model/records/layers/item_motion.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/layers/look.h"
#include "model/records/layers/placement.h"

namespace tandra {

struct Item {
    Uuid id;
    int64_t scene_item_id = 0;  // the layer's number within its scene
    ItemContent content;
    std::optional<std::string> label;  // none: the layer has no name of its own
    bool visible = true;
    bool locked = false;
    Placement placement;
    CropPx crop;
    BlendMode blend = BlendMode::normal;
    bool pin_top = false;
    std::vector<Framing> framings;
    std::optional<Motion> motion;  // the move running now
    std::optional<Look> look;
    std::optional<Uuid> linked_item;  // the layer this one is a linked copy of
    bool freeze_on_air = false;
    Clip clip;
    LayerTransitions transitions;
    std::optional<Reveal> reveal;     // the show or hide running now
    double opacity = 1.0;             // of picture, border and glow together
    std::optional<bool> keep_aspect;  // none: the layer has made no choice of its own

    friend bool operator==(const Item&, const Item&) = default;
};

constexpr bool sets_no_transition(const LayerTransitions& t) {
    return !t.show && !t.hide;
}

// Equal to 1.0 exactly: a not-a-number opacity counts as set and is written (as null).
constexpr bool fully_opaque(double opacity) {
    return opacity == 1.0;
}

// The first ten members are required in the array form too, the label among them (null there
// for none); from the framings on, an array may end anywhere.
template <std::same_as<Item> Self>
constexpr auto describe(json::As<Self>) {
    using I = Self;
    return json::record(
        "Item", json::required("id", &I::id), json::required("scene_item_id", &I::scene_item_id),
        json::required("content", &I::content), json::optional("label", &I::label),
        json::required("visible", &I::visible), json::required("locked", &I::locked),
        json::required("placement", &I::placement), json::required("crop", &I::crop),
        json::required("blend", &I::blend), json::required("pin_top", &I::pin_top),
        json::defaulted("framings", &I::framings).omit_when(json::when_empty),
        json::optional_defaulted("motion", &I::motion).omit_when(json::when_none),
        json::optional_defaulted("look", &I::look).omit_when(json::when_none),
        json::optional_defaulted("linked_item", &I::linked_item).omit_when(json::when_none),
        json::defaulted("freeze_on_air", &I::freeze_on_air).omit_when(json::when_false),
        json::defaulted("clip", &I::clip).omit_when(clips_nothing),
        json::defaulted("transitions", &I::transitions).omit_when(sets_no_transition),
        json::optional_defaulted("reveal", &I::reveal).omit_when(json::when_none),
        json::defaulted("opacity", &I::opacity).omit_when(fully_opaque),
        json::optional_defaulted("keep_aspect", &I::keep_aspect).omit_when(json::when_none));
}

}  // namespace tandra
