#pragma once
// The plan of a "layer_by_layer" scene switch on one canvas: which layers of the outgoing scene
// leave and which of the incoming one enter, when each starts and with which layer transition,
// which layers glide because both scenes show the same thing, and how long it all takes. The
// renderer plays it; the model reads its length and whether a layer still takes part.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/records/layers/item.h"
#include "model/records/layers/layer_transition.h"
#include "model/state/model_state.h"
#include "model/records/transitions/transition.h"
#include "model/records/transitions/transition_layer_by_layer.h"

namespace tandra {

// One layer's part: its own show or hide (or the fallback), played from `start_ms` on.
struct LayerStep {
    LayerTransition transition;
    Uuid item;
    uint32_t start_ms = 0;  // from the start of the scene switch, before the step's own delay

    friend bool operator==(const LayerStep&, const LayerStep&) = default;
};

// start + delay + duration, saturated at the 32-bit limit.
uint32_t layer_step_end_ms(const LayerStep& step);

struct LayerPlan {
    std::vector<LayerStep> exits;    // in plan order
    std::vector<LayerStep> entries;  // in plan order, their starts counted from the switch
    std::vector<std::pair<Uuid, Uuid>> glides;  // (outgoing item, incoming item)
    // Layers showing a scene that were opened up into that scene's layers.
    std::vector<Uuid> opened_exit_groups;
    std::vector<Uuid> opened_entry_groups;
    uint32_t exit_span_ms = 0;    // when the last exit ends
    uint32_t entry_start_ms = 0;  // when the entrances begin
    uint32_t total_ms = 0;

    friend bool operator==(const LayerPlan&, const LayerPlan&) = default;
};

// The fallback a new transition gets: a 300 ms fade from the left, nothing else set. Writers
// leave such a fallback out.
bool layer_transition_is_default(const LayerTransition& transition);

// The single step of one layer: its own show (entering) or hide (leaving) when that takes any
// time, else the options' fallback; `start_ms` is 0 until the plan staggers it.
LayerStep make_layer_step(const Item& item, bool entering, const LayerByLayer& options);

// The steps of one layer: with `nested` on, a layer showing a scene (up to eight levels deep,
// each scene once along `path`) is opened into the steps of that scene's layers and its id is
// added to `opened_groups`; any other layer gives its single step.
std::vector<LayerStep> expand_layer_steps(const ModelState& state, const Uuid& canvas,
                                          const Item& item, bool entering,
                                          const LayerByLayer& options, int depth,
                                          std::vector<Uuid>& path,
                                          std::vector<Uuid>& opened_groups);

// Nothing when either scene, or its layout for the canvas, is missing.
std::optional<LayerPlan> plan_layer_by_layer(const ModelState& state, const Uuid& canvas,
                                             const Uuid& from_scene, const Uuid& to_scene,
                                             const LayerByLayer& options);

// The plan of a scene switch with `transition`; nothing as well when it is not of the
// "layer_by_layer" kind.
std::optional<LayerPlan> plan_layer_transition(const ModelState& state, const Uuid& canvas,
                                               const Uuid& from_scene, const Uuid& to_scene,
                                               const Transition& transition);

}  // namespace tandra
