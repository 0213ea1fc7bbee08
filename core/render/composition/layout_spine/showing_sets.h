#pragma once
// Which sources and layers a scene has on screen on a canvas at a moment, and the layout context
// a canvas's frame starts from.

#include <cstdint>
#include <optional>
#include <set>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/composition/layout_spine/layer_measure.h"

namespace tandra::render {

// How a layer stands at a moment: on screen, held back by the delay of its show, or off.
enum class LayerShowing : uint8_t { shown, held_back, hidden };
LayerShowing layer_showing_at(const Item& item, int64_t time_ms);

// The sources on screen (with the nodes they link to), and those that will be once a show's
// delay has passed; no id is in both.
struct ShowingSets {
    std::set<Uuid> showing;
    std::set<Uuid> upcoming;
};

// The scene as the canvas draws it at `time_ms` (its layout there, else on the main canvas),
// nested scenes and the scenes and sources swapped into clip walls included, each scene walked
// once per set; empty without a main canvas.
ShowingSets showing_sets(const ModelState& state, const Uuid& canvas, const Uuid& scene,
                         int64_t time_ms);

// The layers on screen, nested scenes' layers included.
std::set<Uuid> showing_items_at(const ModelState& state, const Uuid& canvas, const Uuid& scene,
                                int64_t time_ms);

// The context for laying out `canvas`: it is both the drawing and the target canvas. None
// without a main canvas or when the id names no canvas.
std::optional<LayoutContext> layout_context_for_canvas(const ModelState& state,
                                                       LayoutMeasures measures,
                                                       const Uuid& canvas, int64_t time_ms);

}  // namespace tandra::render
