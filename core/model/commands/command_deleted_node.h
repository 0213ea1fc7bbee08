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
#include "model/records/alias_entry.h"
#include "model/records/item.h"
#include "model/records/item_location.h"
#include "model/records/scene.h"
#include "model/records/scene_divider.h"
#include "model/records/source.h"
#include "model/records/transition.h"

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
    return json::record("DeletedPair", json::required("from", &Self::from),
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
    return json::record(
        "DeletedNode", json::optional_defaulted("source", &D::source).omit_when(json::when_none),
        json::optional_defaulted("scene", &D::scene).omit_when(json::when_none),
        json::optional_defaulted("divider", &D::divider).omit_when(json::when_none),
        json::optional_defaulted("scene_order_index", &D::scene_order_index)
            .omit_when(json::when_none),
        json::defaulted("placements", &D::placements), json::defaulted("aliases", &D::aliases),
        json::defaulted("program", &D::program),
        json::optional_defaulted("preview", &D::preview).omit_when(json::when_none),
        json::defaulted("pinned", &D::pinned),
        json::defaulted("owned", &D::owned).omit_when(json::when_empty),
        json::defaulted("vcam", &D::vcam).omit_when(json::when_false),
        json::defaulted("pairs", &D::pairs).omit_when(json::when_empty));
}

}  // namespace tandra
