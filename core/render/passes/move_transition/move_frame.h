#pragma once
// One frame of a running Move transition on one canvas, as a synthetic scene "Move transition"
// in a private copy of the model: layers both scenes show glide from their old place, size,
// crop, opacity and rounding to their new ones (along an arc and with a soft settle when their
// move settings ask), layers only the outgoing scene shows leave along an edge, layers only the
// incoming scene shows arrive along one. The compositor draws the scene like any other, with
// the frame's opacity overrides. Nothing is kept between frames.

#include <cstdint>
#include <functional>
#include <optional>

#include "base/uuid.h"
#include "model/records/transitions/transition.h"
#include "model/state/model_state.h"
#include "render/composition/layout_spine/layer_measure.h"
#include "render/passes/move_transition/layer_shapes_at.h"
#include "render/passes/move_transition/move_groups.h"

namespace tandra::render {

struct MoveFrameRequest {
    Uuid canvas;
    Uuid outgoing;
    Uuid incoming;
    Transition transition;  // of the move kind
    int64_t start_ms = 0;
    // The transition's linear progress, 0 ... 1, by its clock (timed or a stinger's video).
    double progress = 0;
    int64_t now_ms = 0;
    ContentHasPassFilter has_pass_filter;
    // A filter draws a GPU pass; such a filter is kept on a moving picture. Nested scenes
    // holding a pass filter that is not kept stay closed.
    std::function<bool(const Filter&)> filter_has_pass;
    std::function<bool(const Filter&)> filter_is_move_safe;
};

struct MoveFrame {
    ModelState model;  // the snapshot with the synthetic scene (and the clip source) added
    Uuid scene;        // a new time-ordered id every frame
    MoveOpacityOverrides opacity;
};

// The clip-mask source: a white colour source of the fixed id.
Source move_clip_source();

// None when the transition is not a move, or either scene or its layout for the canvas is
// missing. A nested scene shown on one side only is opened, so its layers can pair on their
// own, when it can be carried out whole.
std::optional<MoveFrame> build_move_frame(const LayoutContext& context,
                                          const MoveFrameRequest& request);

}  // namespace tandra::render
