#pragma once
// A laid-out scene drawn into a picture of the size asked for ("program"), every scene nested
// in it drawn before, into a "nested scene" picture of its own, and looked up by the layers that
// show it.

#include <cstdint>
#include <unordered_map>

#include "base/uuid.h"
#include "gpu/owned.h"
#include "render/frames/frame_road.h"
#include "render/quads/draw_layer_quads.h"
#include "render/scenes/scene_groups.h"
#include "render/textures/gpu_picture.h"

namespace tandra::render {

struct NestedPicture {
    GpuPicture picture;
    gpu::Owned<WGPUBindGroup> group;
};

// What one frame's drawing keeps: the nested scenes' pictures by scene id, and counts.
struct DrawContext {
    std::unordered_map<Uuid, NestedPicture, SourceIdHash> nested;
    uint64_t layers_drawn = 0;
    uint64_t nested_drawn = 0;
};

// Records every pass into `encoder`; the result is the top scene at width x height.
RenderResult<GpuPicture> draw_scene_picture(FrameRoad& road, CoverRecords& covers,
                                            WGPUCommandEncoder encoder, SceneGroups groups,
                                            uint32_t width, uint32_t height, DrawContext& context);

}  // namespace tandra::render
