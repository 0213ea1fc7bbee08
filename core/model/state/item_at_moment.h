#pragma once
// A layer as it is at a moment: where it is drawn while a move runs, and whether and how far it
// is shown while a show or hide runs. The item keeps only the settled values and the record of
// the change in progress, so these are worked out from the time asked about.

#include <cstdint>
#include <optional>

#include "model/records/layers/item.h"
#include "model/records/layers/item_motion.h"
#include "model/records/layers/layer_transition.h"

namespace tandra {

// The item's placement and crop at `now_ms`; the settled ones when no move runs.
ItemGeometry item_geometry_at(const Item& item, int64_t now_ms);

// None while the layer is not drawn at `now_ms`, else how far it is shown (0..1; the "back"
// ease overshoots). A visible layer whose show is still in its delay is not drawn; a hidden one
// is drawn until its hide ends.
std::optional<double> layer_drawn_at(const Item& item, int64_t now_ms);

// A copy of the item's reveal while it plays at `now_ms` (its delay passed, its end not yet
// reached) and agrees with the item's visibility; none otherwise.
std::optional<Reveal> running_reveal(const Item& item, int64_t now_ms);

}  // namespace tandra
