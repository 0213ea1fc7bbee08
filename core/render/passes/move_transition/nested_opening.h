#pragma once
// Opening a nested layer of a Move transition into the layers of the scene it shows, so those
// can find partners of their own: each inner layer is carried out into the canvas's layout
// (placement through the nested layer's map, rounding and keep-inside scaled), inheriting a clip
// region of the nested layer's rounded outline or clip base and the scene's filters. A nested
// layer that cannot be carried whole stays closed and moves as one layer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "model/records/sources/filter.h"
#include "render/composition/layout_spine/layer_measure.h"
#include "render/passes/move_transition/layer_matching.h"
#include "render/passes/move_transition/layer_shapes_at.h"

namespace tandra::render {

struct NestedOpening {
    const LayoutContext& context;
    Uuid canvas;
    LayoutVec frame{};  // the working frame, canvas layout units
    const std::map<Uuid, size_t>& census;
    // The filter draws a GPU pass; such a filter is kept on a moving picture.
    std::function<bool(const Filter&)> filter_has_pass;
    std::function<bool(const Filter&)> filter_is_move_safe;
};

// The move settings of the entry in the scene that holds it.
const MoveItem* move_item_of(const ModelState& model, const MoveLayer& entry);

// Opens every eligible entry of the list that existed before the call and can be opened, at the
// side's time; gives how many were opened.
size_t open_nested_layers(const NestedOpening& opening, MoveLayerList& list, int64_t time_ms);

// Pairs the two sides in up to nine passes, opening nested layers between passes while that is
// allowed and opens anything.
void match_move_sides(const MoveMatching& matching, const NestedOpening& opening,
                      MoveLayerList& outgoing, MoveLayerList& incoming, int64_t outgoing_ms,
                      int64_t incoming_ms, bool opening_allowed);

}  // namespace tandra::render
