#pragma once
// One frame of a running layer-by-layer transition on one canvas, as a synthetic scene "Layer
// by layer" in a private copy of the model: the outgoing scene's layers hide one after another,
// then the incoming scene's layers show one after another, by the model's plan; layers both
// scenes show stay, or glide to their new place. The shows and hides themselves are drawn from
// each layer's reveal like any layer's own.

#include <cstdint>
#include <optional>

#include "base/uuid.h"
#include "model/records/transitions/transition.h"
#include "model/state/layer_transition_plan.h"
#include "model/state/model_state.h"

namespace tandra::render {

struct LayerByLayerRequest {
    Uuid canvas;
    Uuid outgoing;
    Uuid incoming;
    Transition transition;  // of the layer-by-layer kind
    int64_t start_ms = 0;
    uint32_t duration_ms = 0;  // the running transition's length: the plan's total
    int64_t now_ms = 0;
    double aspect = 16.0 / 9.0;  // the canvas's width over its height
};

struct LayerByLayerFrame {
    ModelState model;
    Uuid scene;
};

// A plan step on a copy of its layer: with a show or hide that takes time, the layer plays it
// from the transition's start plus the step's start; an instant one switches the layer at that
// moment. Any running move is dropped.
void apply_plan_entry(int64_t now_ms, int64_t start_ms, Item& layer, const LayerStep& step,
                      bool showing);

// None when the transition is of another kind, nothing can be planned, or either scene or its
// layout for the canvas is missing. The given snapshot is never changed.
std::optional<LayerByLayerFrame> build_layer_by_layer_scene(const ModelState& model,
                                                            const LayerByLayerRequest& request);

}  // namespace tandra::render
