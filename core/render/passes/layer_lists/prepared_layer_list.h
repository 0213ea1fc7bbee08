#pragma once
// A layer list as the frame hands it to the drawer: the laid-out layers with the picture each
// one's quad samples, its clip groups, the settings of its blur boxes and the shadows of its
// shaped layers.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gpu/binding_abi.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/quads/quad_batches.h"
#include "render/passes/blur/blur_box_settings.h"

namespace tandra::render {

// Base layers [base_start, base_end) and the layers clipped to them [clipped_start,
// clipped_end), which show only where the base layers cover the target, kept `inset` inside
// the base's edge (in layout units; 0 for none).
struct LayerClipGroup {
    uint64_t base_start = 0;
    uint64_t base_end = 0;
    uint64_t clipped_start = 0;
    uint64_t clipped_end = 0;
    double inset = 0;
};

// One shadow of a shaped layer: the shape blurred, tinted and shifted. Lengths in target heights.
struct LayerShadow {
    float offset_x = 0;
    float offset_y = 0;
    std::array<float, 4> colour{0, 0, 0, 1};  // sRGB and opacity
    float radius = 0;
};
inline constexpr size_t most_layer_shadows = 4;

struct PreparedLayerList {
    LaidOutScene scene;                 // the draw records and their layout
    std::vector<EntryPicture> pictures;  // one per layer of `scene`
    std::vector<LayerClipGroup> clip_groups;
    // Lengths in units of the target's height.
    std::unordered_map<uint64_t, BlurBoxSettings> blur_boxes;  // by layer index
    // The shadows of a layer's look, in order (only the first four are drawn).
    std::unordered_map<uint64_t, std::vector<LayerShadow>> shadows;  // by layer index
    // The canvas height in layout units (the scene's layout measures heights from 0 to 1).
    double reference_height = 1;
};

// Pictures drawn over the whole target just before a layer's own quad, by layer index.
using LayerPictures = std::unordered_map<uint64_t, WGPUBindGroup>;

}  // namespace tandra::render
