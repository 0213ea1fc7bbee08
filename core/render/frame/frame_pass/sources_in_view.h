#pragma once
// Which sources a frame can show: in its scene, in the scene on air while another is drawn,
// inside a running transition, on the second output and in each canvas's program scene.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/composition/quads/draw_layer_quads.h"

namespace tandra::render {

using SourceSet = std::unordered_set<Uuid, SourceIdHash>;

// What a scene shows on a canvas at a time: its sources, and those filed apart because their
// layer is inside a running layer transition.
struct SceneSources {
    SourceSet shown;
    SourceSet pending;
};
using SceneSourcesLookup =
    std::function<SceneSources(const ModelState&, const Uuid& canvas, const Uuid& scene, int64_t)>;

// A transition running on a canvas, as far as the view needs it.
struct TransitionInView {
    Uuid canvas;
    bool holds_earlier = false;      // an earlier transition it interrupted
    std::vector<Uuid> scenes;        // the scenes it involves (from, or the earlier's, then to)
    // The collection in the middle of the transition, with the scene it then shows; none when
    // there is no such state.
    std::function<std::optional<std::pair<ModelState, Uuid>>(int64_t)> midway;
};

struct ViewState {
    std::vector<Uuid> on_air_scenes;
    std::vector<TransitionInView> transitions;
    std::optional<std::pair<Uuid, Uuid>> second_output;
    std::unordered_map<Uuid, Uuid, SourceIdHash> program_scene_by_canvas;
};

// `pending` holds no source that `shown` holds.
SceneSources sources_in_view(const ModelState& model, const ViewState& state, const Uuid& scene,
                          int64_t frame_time_ms, const SceneSourcesLookup& scene_view);

}  // namespace tandra::render
