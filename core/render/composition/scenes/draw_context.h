#pragma once
// What one frame's drawing keeps and counts: the nested scenes' pictures by scene id (the
// layers that show them look them up), the pictures the lighting step drew, the items seen (the
// frame pass keeps their layer state), the counts the layout hands over, and the lighting flag.

#include <cstdint>
#include <unordered_map>

#include "base/uuid.h"
#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/frame/canvas_state/canvas_layer_state.h"

namespace tandra::render {

struct NestedPicture {
    GpuPicture picture;
    gpu::Owned<WGPUBindGroup> group;
};

struct DrawContext {
    std::unordered_map<Uuid, NestedPicture, UuidHash> nested;
    std::unordered_map<Uuid, GpuPicture, UuidHash> lit;  // filled by the lighting step
    UuidSet seen_items;
    CountMap counts;
    uint64_t layers_drawn = 0;
    uint64_t nested_drawn = 0;
    bool lighting = false;
};

}  // namespace tandra::render
