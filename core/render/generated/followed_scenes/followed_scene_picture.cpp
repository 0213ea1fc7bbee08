#include "render/generated/followed_scenes/followed_scene_picture.h"

#include <utility>

#include "render/composition/scenes/draw_context.h"
#include "render/composition/scenes/draw_scene_picture.h"
#include "render/generated/ambient_sampling/ambient_sampling.h"

namespace tandra::render {

RenderResult<GpuPicture> FollowedScenePictures::draw(FrameRoad& road, CoverRecords& covers,
                                                     WGPUCommandEncoder encoder, SceneGroups groups,
                                                     const Uuid& canvas, SceneServices* services) {
    const Uuid scene = groups.top.scene;
    const auto [width, height] = ambient_thumbnail_size(groups.top.layout.aspect());
    // Sampled where it is nested, the scene's picture carries its own filters: so does this one.
    groups.plain = false;
    CanvasLayerState& kept = records_[scene];
    // A failed draw leaves the records as they were.
    CanvasLayerState before = kept;
    DrawContext apart;
    const SceneDrawOptions options{canvas, SceneDrawMode::Program, &kept, services};
    RenderResult<GpuPicture> picture =
        draw_scene_picture(road, covers, encoder, std::move(groups), width, height, apart, options);
    if (!picture) {
        kept = std::move(before);
        return picture;
    }
    keep_seen_items(kept, canvas, apart.seen_items);
    return picture;
}

void FollowedScenePictures::keep_scenes(const std::function<bool(const Uuid& scene)>& keep) {
    std::erase_if(records_, [&](const auto& entry) { return !keep(entry.first); });
}

const CanvasLayerState* FollowedScenePictures::records(const Uuid& scene) const {
    const auto found = records_.find(scene);
    return found != records_.end() ? &found->second : nullptr;
}

}  // namespace tandra::render
