#include "render/composition/layout_spine/stinger_nodes.h"

#include "model/clip_wall/clip_wall_ops.h"
#include "model/state/model_queries.h"
#include "render/composition/layout_spine/showing_sets.h"

namespace tandra::render {
namespace {

struct SceneWalk {
    const ModelState& state;
    const Uuid& canvas;
    const Uuid& main;
    std::set<Uuid>& visited;

    void walk(const Uuid& scene) {
        if (!visited.insert(scene).second)
            return;
        const Shared<tandra::Scene>* found = state.scenes.find(scene);
        if (found == nullptr || *found == nullptr)
            return;
        const auto& layouts = (*found)->layouts;
        auto layout = layouts.find(canvas);
        if (layout == layouts.end())
            layout = layouts.find(main);
        if (layout == layouts.end())
            return;
        for (const Item& item : layout->second.items) {
            if (!item.visible)
                continue;
            if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
                walk(nested->scene);
            } else if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
                const Shared<Source>* source = state.sources.find(shown->source);
                if (source == nullptr || *source == nullptr)
                    continue;
                for (const Uuid& member : wall_shown_nodes(**source)) {
                    if (state.scenes.find(member) != nullptr)
                        walk(member);
                }
            }
        }
    }
};

}  // namespace

std::set<Uuid> stinger_scene_nodes(const ModelState& state, const Uuid& canvas, const Uuid& scene,
                                   int64_t time_ms) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr)
        return {};
    std::set<Uuid> reachable;
    SceneWalk{state, canvas, main->id, reachable}.walk(scene);
    std::set<Uuid> out = showing_sets(state, canvas, scene, time_ms).showing;
    out.insert(reachable.begin(), reachable.end());
    return out;
}

}  // namespace tandra::render
