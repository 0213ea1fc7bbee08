#pragma once
// A nested scene with an ambient match and generated light, drawn in pieces: each run of layers
// into its own picture, the runs that are not light through the scene's filters up to the
// ambient match, the light runs only through the crops among those filters, all stacked again
// in order ("scene lit"), then the filters after the ambient match over the whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "render/composition/lit_scenes/lit_scene_plan.h"
#include "render/frame/frames/frame_road.h"
#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/layer_crops/crop_plan.h"

namespace tandra::render {

// What the drawing of nested scenes supplies.
struct LitSceneSteps {
    // Layers [start, end) drawn into a new "scene layers" target of the asked size, shadows on
    // (and counted in the draw's layer count).
    std::function<RenderResult<PassOutput>(const LitRun&)> draw_run;
    // The cached filter chain over a picture under a key; none: it drew nothing.
    std::function<std::optional<PassOutput>(const PassOutput&, std::span<const Filter>,
                                            uint64_t key)>
        filter;
    // One full-canvas layer per picture, in order, drawn into "scene lit" at the first's size.
    std::function<RenderResult<PassOutput>(std::span<const PassOutput>)> stack;
    // The crop steps of the crop filters among the filters, for a picture of that size.
    std::function<std::vector<CropStep>(std::span<const Filter>, uint32_t width, uint32_t height)>
        crops;
    // Whether a filter runs as a pass (empty: every filter does).
    std::function<bool(const Filter&)> has_pass;
};

struct LitSceneRequest {
    Uuid scene;
    std::span<const Filter> filters;  // the scene's own filters
    std::vector<bool> light;          // per layer: it shows generated light
    std::span<const TiedLayers> tied;
    uint32_t width = 0;
    uint32_t height = 0;
};

// None when the scene has no ambient match or no run is light (the caller draws it whole); the
// first error of the layer drawing or the stack otherwise ends the call.
RenderResult<std::optional<PassOutput>> ambient_lit_scene(PassRenderer& renderer,
                                                          WGPUCommandEncoder encoder,
                                                          const LitSceneRequest& request,
                                                          const LitSceneSteps& steps);

}  // namespace tandra::render
