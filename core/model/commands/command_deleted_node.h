#pragma once
// `DeletedNode`: everything a `delete_node` removed with a source, scene or divider, so that
// `restore_deleted` can put back the node and exactly those references that still make sense.

#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_usize.h"
#include "model/records/values/alias_entry.h"
#include "model/records/layers/item.h"
#include "model/records/layers/item_location.h"
#include "model/records/scenes/scene.h"
#include "model/records/scenes/scene_divider.h"
#include "model/records/sources/source.h"
#include "model/records/transitions/transition.h"

namespace tandra {

// A removed entry of the transition pairs: the switch from `from` to `to`.
struct DeletedPair {
    Uuid from;
    Uuid to;
    Transition transition;
    friend bool operator==(const DeletedPair&, const DeletedPair&) = default;
};
template <std::same_as<DeletedPair> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("TransitionPair", json::required("from", &Self::from),
                        json::required("to", &Self::to),
                        json::required("transition", &Self::transition));
}

// Holds exactly one of source, scene and divider.
struct DeletedNode {
    std::optional<Source> source;
    std::optional<Scene> scene;
    std::optional<SceneDivider> divider;
    std::optional<uint64_t> scene_order_index;  // none when it was not in the scene order
    std::vector<std::pair<ItemLocation, Item>> placements;  // the layers that showed the node
    std::vector<AliasEntry> aliases;
    std::vector<std::pair<Uuid, Uuid>> program;  // (canvas, scene) for each canvas it was on
    std::optional<Uuid> preview;
    std::vector<Uuid> pinned;        // canvases whose program binding was pinned to the scene
    std::vector<DeletedNode> owned;  // the sources it owned, deleted with it
    bool vcam = false;               // it was the virtual camera's scene
    std::vector<DeletedPair> pairs;
    friend bool operator==(const DeletedNode&, const DeletedNode&) = default;
};
template <std::same_as<DeletedNode> Self>
constexpr auto describe(json::As<Self>) {
    using D = Self;
    // The array form must reach "preview"; only "divider" and the members after "preview" may be
    // missing there. The nodes it owned nest like any other value, to the reader's depth limit.
    return json::record(
        "DeletedNode", json::optional("source", &D::source), json::optional("scene", &D::scene),
        json::optional_defaulted("divider", &D::divider),
        json::optional("scene_order_index", &D::scene_order_index)
            .template with_codec<json::OptionalUsize<uint64_t>>(),
        json::required("placements", &D::placements), json::required("aliases", &D::aliases),
        json::required("program", &D::program), json::optional("preview", &D::preview),
        json::defaulted("pinned", &D::pinned),
        json::defaulted("owned", &D::owned).omit_when(json::when_empty),
        json::defaulted("vcam", &D::vcam).omit_when(json::when_false),
        json::defaulted("pairs", &D::pairs).omit_when(json::when_empty));
}

}  // namespace tandra
