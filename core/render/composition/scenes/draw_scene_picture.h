#pragma once
// A laid-out scene drawn into a picture of the size asked for ("program"), every scene nested
// in it drawn before, into a "nested scene" picture of its own, and looked up by the layers that
// show it. A lit scene goes through the lighting step; a scene with filters of its own gets
// them over its picture; items drawn through their own pictures get them from the canvas's
// layer state.

#include <cstdint>
#include <unordered_set>

#include "base/uuid.h"
#include "render/card/textures/gpu_picture.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/composition/scenes/draw_context.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/composition/scenes/scene_services.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

// Records every pass into `encoder`; the result is the top scene at width x height.
RenderResult<GpuPicture> draw_scene_picture(FrameRoad& road, CoverRecords& covers,
                                            WGPUCommandEncoder encoder, SceneGroups groups,
                                            uint32_t width, uint32_t height, DrawContext& context,
                                            const SceneDrawOptions& options = {});

// The pictures standing in for the group's item layers: every item span's id goes into the
// seen items; a span whose item has no record gets one in program mode (unless a nested scene
// it shows still waits for a live source), and each layer of a span with a record asks for its
// item picture. Nothing in thumbnail mode.
OverridePictures collect_override_pictures(WGPUCommandEncoder encoder, const SceneGroup& group,
                                           const SceneDrawOptions& options, SceneServices& services,
                                           DrawContext& context);

// The scenes the groups' layers show, nested-scene layers inside item spans among them.
std::unordered_set<Uuid, UuidHash> collect_shown_nested_scenes(const SceneGroups& groups);

}  // namespace tandra::render
