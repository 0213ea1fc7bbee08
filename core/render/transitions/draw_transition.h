#pragma once
// A canvas drawn through its running transition: the outgoing picture (a scene, or the older
// transition it interrupted, drawn the same way), the incoming one, whichever of them the moment
// needs, mixed by the transition's pass, and the stinger's current frame laid on top.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "render/scenes/draw_scene_picture.h"
#include "render/transitions/running_transition.h"

namespace tandra::render {

// What the transition draw asks of the parts around it. The defaults stand in until stinger
// players and the move and layer-by-layer planners are built: no video frame, no plan.
class TransitionServices {
  public:
    virtual ~TransitionServices() = default;

    // The current frame of the stinger player keyed by `path`, when it has one to show.
    virtual std::optional<GpuPicture> stinger_frame(std::string_view /*path*/) { return {}; }

    // A move or layer-by-layer transition as one substitute scene; none: drawn as a mix.
    virtual std::optional<SceneGroups> planned_scene(const RunningTransition&,
                                                     const Uuid& /*from_scene*/,
                                                     int64_t /*now_ms*/) {
        return {};
    }
};

struct TransitionDraw {
    FrameRoad& road;
    CoverRecords& covers;
    WGPUCommandEncoder encoder;
    DrawContext& context;
    SceneDrawOptions scene_options;  // its mode is always program
    // The scene laid out on the canvas; none when the layout has no such scene.
    std::function<std::optional<SceneGroups>(const Uuid&)> scene_groups;
    std::function<bool(const Uuid&)> scene_exists;  // the collection still has the scene
    TransitionServices* services = nullptr;           // none: the stand-ins
    int64_t now_ms = 0;                               // the frame's time
};

RenderResult<GpuPicture> draw_transition(TransitionDraw& draw, const RunningTransition& transition,
                                         uint32_t width, uint32_t height);

}  // namespace tandra::render
