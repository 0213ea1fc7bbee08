#pragma once
// The lighting step of the scene drawing: a nested scene with an ambient match and generated
// light (auroras) is drawn run by run, so the light is never tinted by the filter that reacts
// to it (ambient_lit_scene.h). Every other ask of the scene drawing goes on to `rest`.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/records/sources/filter.h"
#include "model/state/model_state.h"
#include "render/composition/lit_scenes/lit_scene_plan.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/composition/scenes/scene_services.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/filter_passes/pass_target.h"

namespace tandra::render {

// What the step knows of the collection for a frame: the items that show light (an aurora
// source) and the filters of the scenes with an ambient match, in order.
struct LitSceneFacts {
    std::unordered_set<Uuid, UuidHash> light;
    std::unordered_map<Uuid, std::vector<Filter>, UuidHash> scene_filters;
};
LitSceneFacts lit_scene_facts(const ModelState& snapshot);

// The renderer's filter chain the step runs pieces through.
struct LitSceneHooks {
    // The cached filter chain over a premultiplied picture under a key that stays the same from
    // frame to frame; none: it drew nothing (the picture stays).
    std::function<std::optional<PassOutput>(WGPUCommandEncoder, const PassOutput&,
                                            std::span<const Filter>, uint64_t key)>
        filter;
    // Whether a filter runs as a pass (empty: every filter does).
    std::function<bool(const Filter&)> has_pass;
};

// Per layer of the group: an item that shows light made it. And the spans whose layers must stay
// in one run: an item's layers drawn through the item's one picture, and the layers a pack
// transition reveals together.
std::vector<bool> group_light_layers(const SceneGroup& group,
                                     const std::function<bool(const Uuid& item)>& is_light_item);
std::vector<TiedLayers> group_tied_layers(const SceneGroup& group);

class LitScenes : public SceneServices {
  public:
    // `front`: the services whose item pictures the runs' layers show (the filtered pictures
    // this step stands behind); none: each layer shows its own picture.
    LitScenes(PassRenderer& passes, LitSceneHooks hooks, SceneServices* rest = nullptr,
              SceneServices* front = nullptr);

    void set_front(SceneServices* front) { front_ = front; }
    // The collection the frames that follow draw.
    void set_facts(LitSceneFacts facts) { facts_ = std::move(facts); }

    RenderResult<std::optional<GpuPicture>> draw_lit_scene(WGPUCommandEncoder encoder,
                                                           const SceneGroup& group, size_t filter,
                                                           PixelSize size, double scale,
                                                           DrawContext& context) override;
    std::optional<GpuPicture> filter_scene_picture(WGPUCommandEncoder encoder,
                                                   const SceneGroup& group,
                                                   const GpuPicture& picture,
                                                   double scale) override;
    std::optional<ItemLayerPicture> item_picture(WGPUCommandEncoder encoder,
                                                 ItemLayerRecord& record, const SceneGroup& group,
                                                 const ItemSpan& span, uint64_t layer) override;
    PackTransitions* pack_transitions() override;
    bool shows_starting_live_source(const Uuid& nested_scene) override;
    void add_draw_time(const Uuid& scene, double ms) override;

  private:
    // The pictures of the group's item layers drawn through their items' own pictures.
    OverridePictures item_pictures(WGPUCommandEncoder encoder, const SceneGroup& group);
    RenderResult<PassOutput> draw_run(WGPUCommandEncoder encoder, const SceneGroup& group,
                                      const LitRun& run, const OverridePictures& items,
                                      PixelSize size, DrawContext& context);
    RenderResult<PassOutput> stack(WGPUCommandEncoder encoder, std::span<const PassOutput> pieces);
    RenderResult<PassOutput> target(const std::string& label, uint32_t width, uint32_t height);

    PassRenderer& passes_;
    LitSceneHooks hooks_;
    LitSceneFacts facts_;
    SceneServices stand_ins_;
    SceneServices* rest_;
    SceneServices* front_;
    CoverRecords covers_;
    // The item records of the lit scenes' layers, by (scene, item).
    CanvasLayerState records_;
};

}  // namespace tandra::render
