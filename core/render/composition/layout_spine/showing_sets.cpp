#include "render/composition/layout_spine/showing_sets.h"

#include <limits>
#include <utility>

#include "model/clip_wall/clip_wall_ops.h"
#include "model/state/model_queries.h"

namespace tandra::render {
namespace {

int64_t saturating_add(int64_t a, int64_t b) {
    int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

const SceneLayout* layout_on(const ModelState& state, const Uuid& scene, const Uuid& canvas,
                             const Uuid& main) {
    const Shared<tandra::Scene>* found = state.scenes.find(scene);
    if (found == nullptr || *found == nullptr) return nullptr;
    const auto& layouts = (*found)->layouts;
    auto it = layouts.find(canvas);
    if (it == layouts.end()) it = layouts.find(main);
    return it == layouts.end() ? nullptr : &it->second;
}

struct SourceWalk {
    const ModelState& state;
    const Uuid& canvas;
    const Uuid& main;
    int64_t time_ms;
    ShowingSets sets;
    std::set<std::pair<Uuid, bool>> visited;  // (scene, into upcoming)

    void add_source(const Uuid& source, bool upcoming) {
        std::set<Uuid>& target = upcoming ? sets.upcoming : sets.showing;
        target.insert(source);
        if (auto link = source_link_target(state, source)) target.insert(*link);
    }

    void walk(const Uuid& scene, bool upcoming) {
        if (!visited.emplace(scene, upcoming).second) return;
        const SceneLayout* layout = layout_on(state, scene, canvas, main);
        if (layout == nullptr) return;
        for (const Item& item : layout->items) {
            const LayerShowing at = layer_showing_at(item, time_ms);
            if (at == LayerShowing::hidden) continue;
            const bool into_upcoming = upcoming || at == LayerShowing::held_back;
            if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
                walk(nested->scene, into_upcoming);
            } else if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
                add_source(source->source, into_upcoming);
                // A clip wall shows the scenes and sources swapped into its tiles.
                const Shared<Source>* wall = state.sources.find(source->source);
                if (wall == nullptr || *wall == nullptr) continue;
                for (const Uuid& member : wall_shown_nodes(**wall)) {
                    if (state.scenes.find(member) != nullptr)
                        walk(member, into_upcoming);
                    else
                        add_source(member, into_upcoming);
                }
            }
        }
    }
};

void walk_items(const ModelState& state, const Uuid& canvas, const Uuid& main, const Uuid& scene,
                int64_t time_ms, std::set<Uuid>& visited, std::set<Uuid>& out) {
    if (!visited.insert(scene).second) return;
    const SceneLayout* layout = layout_on(state, scene, canvas, main);
    if (layout == nullptr) return;
    for (const Item& item : layout->items) {
        if (layer_showing_at(item, time_ms) != LayerShowing::shown) continue;
        out.insert(item.id);
        if (const auto* nested = std::get_if<item_contents::Scene>(&item.content))
            walk_items(state, canvas, main, nested->scene, time_ms, visited, out);
    }
}

}  // namespace

LayerShowing layer_showing_at(const Item& item, int64_t time_ms) {
    if (!item.reveal) return item.visible ? LayerShowing::shown : LayerShowing::hidden;
    const Reveal& r = *item.reveal;
    const int64_t begins = saturating_add(r.started_ms, r.transition.delay_ms);
    const int64_t ends = saturating_add(begins, r.transition.duration_ms);
    if (item.visible) {
        if (time_ms >= ends || !r.showing || time_ms >= begins) return LayerShowing::shown;
        return LayerShowing::held_back;
    }
    return time_ms < ends && !r.showing ? LayerShowing::shown : LayerShowing::hidden;
}

ShowingSets showing_sets(const ModelState& state, const Uuid& canvas, const Uuid& scene,
                         int64_t time_ms) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) return {};
    SourceWalk walk{state, canvas, main->id, time_ms, {}, {}};
    walk.walk(scene, false);
    for (const Uuid& id : walk.sets.showing) walk.sets.upcoming.erase(id);
    return std::move(walk.sets);
}

std::set<Uuid> showing_items_at(const ModelState& state, const Uuid& canvas, const Uuid& scene,
                                int64_t time_ms) {
    const Canvas* main = main_canvas(state);
    std::set<Uuid> out;
    if (main == nullptr) return out;
    std::set<Uuid> visited;
    walk_items(state, canvas, main->id, scene, time_ms, visited, out);
    return out;
}

std::optional<LayoutContext> layout_context_for_canvas(const ModelState& state,
                                                       LayoutMeasures measures,
                                                       const Uuid& canvas, int64_t time_ms) {
    const Canvas* main = main_canvas(state);
    const Shared<Canvas>* found = state.canvases.find(canvas);
    if (main == nullptr || found == nullptr || *found == nullptr) return std::nullopt;
    const LayoutCanvas drawn = layout_canvas(**found);
    return LayoutContext{state, std::move(measures), drawn, drawn, layout_canvas(*main), time_ms};
}

}  // namespace tandra::render
