#include "model/state/model_state.h"

#include "base/fatal.h"
#include "model/records/values/new_id.h"

namespace tandra {

ModelState::ModelState() = default;
ModelState::ModelState(const ModelState& other) = default;
ModelState::ModelState(ModelState&& other) noexcept = default;
ModelState& ModelState::operator=(const ModelState& other) = default;
ModelState& ModelState::operator=(ModelState&& other) noexcept = default;
ModelState::~ModelState() = default;

ModelState new_collection(uint32_t width, uint32_t height, uint32_t fps,
                          std::string_view scene_name) {
    // The canvas id is made first, so the scene sorts after its canvas.
    const Uuid canvas_id = new_id();
    auto main_name = parse_name("Main");
    if (!main_name) {
        fatal("static name");
    }
    Canvas canvas{.id = canvas_id,
                  .name = *std::move(main_name),
                  .role = canvas_roles::Main{},
                  .resolution = {width, height},
                  .fps = {fps, 1},
                  .reference_height_px = height,
                  .presence = CanvasPresence::active,
                  .program = {}};

    const Uuid scene_id = new_id();
    auto valid_scene_name = parse_name(scene_name);
    if (!valid_scene_name) {
        fatal("caller passes a valid name");
    }
    Scene scene;
    scene.id = scene_id;
    scene.name = *std::move(valid_scene_name);
    scene.layouts.emplace(canvas_id,
                          SceneLayout{.canvas = canvas_id, .frame = FrameSize{}, .items = {}});

    ModelState state;
    state.program = std::move(state.program).set(canvas_id, scene_id);
    state.scene_order = std::move(state.scene_order).push_back(scene_id);
    state.scenes = std::move(state.scenes).set(scene_id, share(std::move(scene)));
    state.canvases = std::move(state.canvases).set(canvas_id, share(std::move(canvas)));
    return state;
}

}  // namespace tandra
