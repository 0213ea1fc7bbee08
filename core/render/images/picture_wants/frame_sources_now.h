#pragma once
// The sources a frame's own views show now: its scene and each scene on air while another is
// drawn (on the main canvas), the scenes of each running transition on that transition's
// canvas, and the second canvas with its scene.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra::render {

// Keyed afresh for every set: ids come from files anyone can write, so no fixed hash lets a
// collection crowd one bucket.
class SeededIdHash {
  public:
    SeededIdHash();
    size_t operator()(const Uuid& id) const;

  private:
    uint64_t key0_ = 0;
    uint64_t key1_ = 0;
};

using FrameSourceSet = std::unordered_set<Uuid, SeededIdHash>;

struct TransitionScenes {
    Uuid canvas;
    std::vector<Uuid> scenes;  // every scene the transition involves
};

struct FrameViews {
    Uuid scene;  // the frame's scene
    std::vector<Uuid> on_air_scenes;
    std::vector<TransitionScenes> transitions;
    std::optional<std::pair<Uuid, Uuid>> second_output;  // canvas, scene
};

// The sources a scene shows on a canvas at a wall-clock time (Unix ms).
using SceneViewNow = std::function<std::vector<Uuid>(const ModelState&, const Uuid& canvas,
                                                     const Uuid& scene, int64_t wall_clock_ms)>;

// Without a main canvas only the transitions and the second canvas count.
FrameSourceSet frame_sources_now(const ModelState& model, const FrameViews& views,
                                 int64_t wall_clock_ms, const SceneViewNow& scene_view);

}  // namespace tandra::render
