#include "model/state/layout_references.h"

#include <variant>

namespace tandra {

size_t count_referencing_items(std::map<Uuid, SceneLayout>::const_iterator from,
                               std::map<Uuid, SceneLayout>::const_iterator to,
                               const Uuid& excluded, const std::set<Uuid>& ids, size_t total) {
    for (; from != to; ++from) {
        if (from->first == excluded) {
            continue;
        }
        for (const Item& item : from->second.items) {
            const auto* scene = std::get_if<item_contents::Scene>(&item.content);
            if (scene && ids.contains(scene->scene)) {
                ++total;
            }
        }
    }
    return total;
}

size_t count_referencing_items(const IdMap<Scene>& scenes, const Uuid& excluded,
                               const std::set<Uuid>& ids, size_t total) {
    for (const auto& [id, scene] : scenes) {
        total = count_referencing_items(scene->layouts.begin(), scene->layouts.end(), excluded, ids,
                                        total);
    }
    return total;
}

}  // namespace tandra
