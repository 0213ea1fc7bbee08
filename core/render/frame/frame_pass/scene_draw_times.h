#pragma once
// The frame pass's side of drawing scenes: every question the scene draw asks goes on to the
// renderer's services (or their stand-ins), and the time each scene of the collection took to
// draw is added up under "draw: " and its name.

#include <functional>
#include <string>
#include <unordered_map>

#include "model/state/model_state.h"
#include "render/composition/scenes/scene_services.h"

namespace tandra::render {

using SceneDrawTimes = std::unordered_map<std::string, double>;

class TimedSceneServices : public SceneServices {
  public:
    // `starting`: whether a nested scene shows a live source still starting, asked when the
    // renderer's services do not say so themselves; none leaves it to them.
    TimedSceneServices(SceneServices* inner, const ModelState& snapshot, SceneDrawTimes& times,
                       std::function<bool(const Uuid&)> starting = {})
        : inner_(inner ? *inner : stand_ins_),
          snapshot_(snapshot),
          times_(times),
          starting_(std::move(starting)) {}

    RenderResult<std::optional<GpuPicture>> draw_lit_scene(WGPUCommandEncoder encoder,
                                                           const SceneGroup& group, size_t filter,
                                                           PixelSize size, double scale,
                                                           DrawContext& context) override {
        return inner_.draw_lit_scene(encoder, group, filter, size, scale, context);
    }
    std::optional<GpuPicture> filter_scene_picture(WGPUCommandEncoder encoder,
                                                   const SceneGroup& group,
                                                   const GpuPicture& picture,
                                                   double scale) override {
        return inner_.filter_scene_picture(encoder, group, picture, scale);
    }
    std::optional<ItemLayerPicture> item_picture(WGPUCommandEncoder encoder,
                                                 ItemLayerRecord& record, const SceneGroup& group,
                                                 const ItemSpan& span, uint64_t layer) override {
        return inner_.item_picture(encoder, record, group, span, layer);
    }
    PackTransitions* pack_transitions() override { return inner_.pack_transitions(); }
    bool shows_starting_live_source(const Uuid& nested_scene) override {
        return inner_.shows_starting_live_source(nested_scene) ||
               (starting_ && starting_(nested_scene));
    }
    // Only scenes of the collection are timed.
    void add_draw_time(const Uuid& scene, double ms) override;

  private:
    SceneServices stand_ins_;
    SceneServices& inner_;
    const ModelState& snapshot_;
    SceneDrawTimes& times_;
    std::function<bool(const Uuid&)> starting_;
};

}  // namespace tandra::render
