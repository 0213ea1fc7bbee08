#include "model/model_queries.h"

#include <set>
#include <vector>

namespace tandra {

std::optional<ItemLocation> scene_item_lookup(const ModelState& state, const Uuid& item_id) {
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (size_t i = 0; i < layout.items.size(); ++i) {
                if (layout.items[i].id == item_id) {
                    return ItemLocation{scene_id, canvas_id, i, layout.items[i]};
                }
            }
        }
    }
    return std::nullopt;
}

const Canvas* main_canvas(const ModelState& state) {
    for (const auto& [id, canvas] : state.canvases) {
        if (!std::holds_alternative<canvas_roles::Vertical>(canvas->role)) {
            return canvas.get();
        }
    }
    return nullptr;
}

bool scene_reaches(const ModelState& state, const Uuid& start, const Uuid& target) {
    std::set<Uuid> searched;
    std::vector<Uuid> pending{start};
    while (!pending.empty()) {
        const Uuid id = pending.back();
        pending.pop_back();
        if (id == target) {
            return true;
        }
        if (!searched.insert(id).second) {
            continue;
        }
        const Shared<Scene>* scene = state.scenes.find(id);
        if (scene == nullptr) {
            continue;
        }
        for (const auto& [canvas_id, layout] : (*scene)->layouts) {
            for (const Item& item : layout.items) {
                if (const auto* shown = std::get_if<item_contents::Scene>(&item.content)) {
                    pending.push_back(shown->scene);
                }
            }
        }
    }
    return false;
}

bool scene_shows_itself(const std::map<Uuid, SceneLayout>& layouts, const ModelState& state,
                        const Uuid& scene_id) {
    for (const auto& [canvas_id, layout] : layouts) {
        for (const Item& item : layout.items) {
            const auto* shown = std::get_if<item_contents::Scene>(&item.content);
            if (shown != nullptr && scene_reaches(state, shown->scene, scene_id)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace tandra
