#pragma once
// The canvas layout the program clock asks for each frame, laid out from the model with the
// pictures the renderer holds: image sources' still files, the pictures of text and timer layers,
// the gradient pictures of filled colour layers, the visualizers' pictures, and one white picture
// that plain colour layers are tinted from. Layers whose pictures it does not hold yet are left out
// of the frame.

#include <cstdint>
#include <optional>

#include "model/state/model_state.h"
#include "render/card/renderer/gpu_renderer.h"
#include "render/composition/layout_groups/colour_fill_pictures.h"
#include "render/composition/layout_groups/filtered_layer_pictures.h"
#include "render/composition/layout_groups/filtered_slide_pictures.h"
#include "render/composition/layout_groups/frozen_layers.h"
#include "render/composition/layout_groups/visualizer_pictures.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/lettering/text/text_pictures.h"
#include "render/passes/border_reactions/border_reactions.h"

namespace tandra::render {

// What the program's phases keep beside the renderer's stills; a missing part leaves its layers
// out.
struct HeldLayerPictures {
    const TextPictures* texts = nullptr;  // by (source, reference height)
    WGPUBindGroup solid = nullptr;        // opaque white, 1 x 1
    const ColourFillPictures* fills = nullptr;
    const VisualizerPictures* visualizers = nullptr;
    // The filter phase's pictures; none: no layer is drawn through its source's filters.
    const FilteredLayerPictures* filtered = nullptr;
    // The tick's border reactions; none: borders are drawn as their looks stand.
    const BorderReactions* borders = nullptr;
    // Filtered slideshows' slides; none: slideshows are drawn without their filters.
    const FilteredSlidePictures* slides = nullptr;
    // The layers frozen on air, filled by the layouts of scenes on air; none: no layer freezes.
    FrozenLayers* frozen = nullptr;
};

std::optional<CanvasLayout> lay_out_with_pictures(GpuRenderer& renderer,
                                                  const HeldLayerPictures& held,
                                                  const ModelState& state, const Uuid& canvas,
                                                  const Uuid& scene, int64_t time_ms);

// Only the stills: text and colour layers are left out.
std::optional<CanvasLayout> lay_out_with_stills(GpuRenderer& renderer, const ModelState& state,
                                                const Uuid& canvas, const Uuid& scene,
                                                int64_t time_ms);

}  // namespace tandra::render
