#include "render/frame/frame_pass/sources_in_view.h"

#include "model/state/model_queries.h"

namespace tandra::render {

SceneSources sources_in_view(const ModelState& model, const ViewState& state, const Uuid& scene,
                          int64_t frame_time_ms, const SceneSourcesLookup& scene_view) {
    std::vector<SceneSources> views;
    const Canvas* main = main_canvas(model);
    if (main != nullptr) {
        views.push_back(scene_view(model, main->id, scene, frame_time_ms));
        for (const Uuid& on_air : state.on_air_scenes) {
            views.push_back(scene_view(model, main->id, on_air, frame_time_ms));
        }
    }
    for (const TransitionInView& transition : state.transitions) {
        if (!transition.holds_earlier && transition.midway) {
            if (auto midway = transition.midway(frame_time_ms)) {
                views.push_back(
                    scene_view(midway->first, transition.canvas, midway->second, frame_time_ms));
                continue;
            }
        }
        if (main != nullptr) {
            for (const Uuid& involved : transition.scenes) {
                views.push_back(scene_view(model, main->id, involved, frame_time_ms));
            }
        }
    }
    if (state.second_output) {
        views.push_back(scene_view(model, state.second_output->first, state.second_output->second,
                                   frame_time_ms));
    }
    std::vector<Uuid> program_canvases;
    if (main != nullptr) {
        program_canvases.push_back(main->id);
    }
    if (state.second_output) {
        program_canvases.push_back(state.second_output->first);
    }
    for (const Uuid& canvas : program_canvases) {
        if (auto found = state.program_scene_by_canvas.find(canvas);
            found != state.program_scene_by_canvas.end()) {
            views.push_back(scene_view(model, canvas, found->second, frame_time_ms));
        }
    }
    SceneSources out;
    for (const SceneSources& view : views) {
        out.shown.insert(view.shown.begin(), view.shown.end());
        out.pending.insert(view.pending.begin(), view.pending.end());
    }
    std::erase_if(out.pending, [&](const Uuid& id) { return out.shown.contains(id); });
    return out;
}

}  // namespace tandra::render
