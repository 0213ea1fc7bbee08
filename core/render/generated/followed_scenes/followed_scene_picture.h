#pragma once
// Followed scenes the frame did not draw, drawn small into the frame's commands for their colours
// to be sampled. Each is drawn as the program draws it when it is nested: each layer of an item
// through the item's own picture (its source's filters), the scenes nested in it, and its own
// filters over the whole. The items' records are kept per scene from one sample to the next, so a
// filter runs again only when its input changed; a draw drops the records of items its scene no
// longer shows.

#include <functional>
#include <unordered_map>

#include "base/uuid.h"
#include "render/card/textures/gpu_picture.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/composition/scenes/scene_groups.h"
#include "render/composition/scenes/scene_services.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

class FollowedScenePictures {
  public:
    // The top scene of `groups`, laid out on `canvas`, at the ambient thumbnail's size for its
    // aspect. `services`: the program's (none: no layer is filtered).
    RenderResult<GpuPicture> draw(FrameRoad& road, CoverRecords& covers, WGPUCommandEncoder encoder,
                                  SceneGroups groups, const Uuid& canvas, SceneServices* services);
    // Drops the records of the scenes `keep` turns down (those the collection no longer holds).
    void keep_scenes(const std::function<bool(const Uuid& scene)>& keep);
    // The item records kept for a scene; none before its first draw.
    const CanvasLayerState* records(const Uuid& scene) const;

  private:
    std::unordered_map<Uuid, CanvasLayerState, UuidHash> records_;
};

}  // namespace tandra::render
