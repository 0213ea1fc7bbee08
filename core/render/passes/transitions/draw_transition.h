#pragma once
// A canvas drawn through its running transition: the outgoing picture (a scene, or the older
// transition it interrupted, drawn the same way), the incoming one, whichever of them the moment
// needs, mixed by the transition's pass, and the stinger's current frame laid on top.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "render/card/shaders/transition_effects_program.h"
#include "render/composition/scenes/draw_scene_picture.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra::render {

// An effect transition's pass: its pipeline (none: the built-in effects, groups as the mix's)
// and its parameter block. A user or pack shader's pipeline binds the studio's shader layout:
// the first picture, the block, then the second picture.
struct EffectPass {
    WGPURenderPipeline pipeline = nullptr;
    std::vector<uint8_t> block;
    bool shader_layout = false;
};

// The built-in effects' block as bytes.
EffectPass builtin_effect_pass(const TransitionEffect& effect);

// What the transition draw asks of the parts around it. The defaults stand in until stinger
// players and the move and layer-by-layer planners are built: no video frame, no plan.
class TransitionServices {
  public:
    virtual ~TransitionServices() = default;

    // The current frame of the stinger player keyed by `path`, when it has one to show.
    virtual std::optional<GpuPicture> stinger_frame(std::string_view /*path*/) { return {}; }

    // The pass of an effect, shader or pack transition at `progress` (already turned for a
    // reversed one) drawn `width` x `height`; none for every other kind, or when its pipeline
    // can't be had: then it mixes like a fade.
    virtual std::optional<EffectPass> effect_pass(const RunningTransition&, double /*progress*/,
                                                  uint32_t /*width*/, uint32_t /*height*/,
                                                  int64_t /*now_ms*/) {
        return {};
    }

    // The decoded picture of a file the frame wanted (a luma wipe's), when it is ready.
    virtual std::optional<GpuPicture> decoded_picture(std::string_view /*path*/) { return {}; }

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
    TransitionServices* services = nullptr;         // none: the stand-ins
    int64_t now_ms = 0;                             // the frame's time
};

RenderResult<GpuPicture> draw_transition(TransitionDraw& draw, const RunningTransition& transition,
                                         uint32_t width, uint32_t height);

}  // namespace tandra::render
