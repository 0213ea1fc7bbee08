#include "render/frame/frame_pass/frame_in_view.h"

namespace tandra::render {

SourceSet frame_in_view_set(const ModelState& model, SourceSet frame_now, const SourceSet& pending,
                            const SingleDraws& draws, FrameClock::time_point now,
                            const SceneShownNow& scene_sources_now) {
    SourceSet in_view = std::move(frame_now);
    in_view.insert(pending.begin(), pending.end());
    if (!scene_sources_now) {
        return in_view;
    }
    // A mark in the future (a clock stepped back) counts as recent.
    if (draws.mark && now - draws.mark->at < single_draw_keep &&
        model.scenes.find(draws.mark->scene) != nullptr) {
        const SourceSet shown = scene_sources_now(model, draws.mark->scene);
        in_view.insert(shown.begin(), shown.end());
    }
    for (const Uuid& scene : draws.scenes) {
        const SourceSet shown = scene_sources_now(model, scene);
        in_view.insert(shown.begin(), shown.end());
    }
    return in_view;
}

}  // namespace tandra::render
