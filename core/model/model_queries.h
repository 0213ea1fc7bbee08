#pragma once
// Read-only questions asked of one model state. None fails on an unknown id: the answer is
// nothing or a documented fallback.

#include <cstddef>
#include <optional>

#include "base/base.h"
#include "model/model_state.h"

namespace tandra {

// Where a layer lives, with a copy of it.
struct ItemLocation {
    Uuid scene;
    Uuid canvas;       // of the layout
    size_t index = 0;  // in the layout's items, 0 = bottom
    Item item;
};

// Scenes in id order, their layouts in canvas-id order, items bottom first; the first match.
std::optional<ItemLocation> scene_item_lookup(const ModelState& state, const Uuid& item_id);

// The first canvas in id order that is not vertical.
const Canvas* main_canvas(const ModelState& state);

// Whether `target` can be reached from `start` through layers that show scenes; `start` itself
// counts. Each scene is searched once.
bool scene_reaches(const ModelState& state, const Uuid& start, const Uuid& target);

// Whether some layer of `layouts` shows a scene from which `scene_id` can be reached.
bool scene_shows_itself(const std::map<Uuid, SceneLayout>& layouts, const ModelState& state,
                        const Uuid& scene_id);

}  // namespace tandra
