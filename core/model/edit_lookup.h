#pragma once
// Finding nodes in a model state by id: which kind of node an id names, the current name of a
// source, scene or canvas, and where a layer stands. There is no index from layer or filter ids
// to their owners, so those look-ups walk every layout and filter chain.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/base.h"
#include "model/model_state.h"
#include "model/name.h"

namespace tandra {

// In the order node_kind checks them.
enum class NodeKind : uint8_t { source, scene, canvas, divider, item, filter, rule, detector };

// Audio groups are not nodes here: their ids may repeat those of nodes.
std::optional<NodeKind> node_kind(const ModelState& state, const Uuid& id);

// The current name of the source, scene or canvas with the id (searched in that order).
std::optional<Name> find_node(const ModelState& state, const Uuid& id);

// The collection's main canvas: the first canvas in id order whose role is main.
std::optional<Uuid> main_canvas(const ModelState& state);

// Where a layer stands: the scene, the canvas of the layout and the index in its item list.
struct ItemLocation {
    Uuid scene;
    Uuid canvas;
    size_t index = 0;
    friend bool operator==(const ItemLocation&, const ItemLocation&) = default;
};
constexpr auto describe(json::As<ItemLocation>) {
    return json::record("ItemLocation", json::required("scene", &ItemLocation::scene),
                        json::required("canvas", &ItemLocation::canvas),
                        json::required("index", &ItemLocation::index));
}

// The first layer with the id: scenes in id order, layouts in canvas-id order, then list order.
std::optional<ItemLocation> scene_item_lookup(const ModelState& state, const Uuid& item);

}  // namespace tandra
