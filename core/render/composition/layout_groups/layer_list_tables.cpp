#include "render/composition/layout_groups/layer_list_tables.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <variant>

#include "render/passes/blur/blur_box_settings.h"
#include "render/sources/capture_layers/scene_clip_groups.h"

namespace tandra::render {
namespace {

std::unordered_map<Uuid, const Item*, UuidHash> items_of(const ModelState& state,
                                                         const Uuid& scene_id) {
    std::unordered_map<Uuid, const Item*, UuidHash> items;
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    if (scene == nullptr || *scene == nullptr) {
        return items;
    }
    for (const auto& [canvas, layout] : (*scene)->layouts) {
        for (const Item& item : layout.items) {
            items.emplace(item.id, &item);
        }
    }
    return items;
}

void put_group_tables(SceneGroup& group, const ModelState& state) {
    group.clip_groups.clear();
    group.blur_boxes.clear();
    const auto items = items_of(state, group.scene);
    if (items.empty()) {
        return;
    }
    // Canvas pixels of the laid-out scene per unit of its drawn picture's height.
    const double pixels = std::max(group.layout.height, 1.0);
    const uint64_t count = group.layout.layers.size();
    std::unordered_map<uint64_t, const Item*> first_layer_of;
    for (const ItemSpan& span : group.item_spans) {
        const auto item = items.find(span.item);
        if (item == items.end()) {
            continue;
        }
        first_layer_of.emplace(span.first, item->second);
        const auto* shown = std::get_if<item_contents::Source>(&item->second->content);
        const Shared<Source>* source = shown ? state.sources.find(shown->source) : nullptr;
        if (source == nullptr || *source == nullptr || (*source)->type_id != "tandra.blur_box") {
            continue;
        }
        const BlurBoxSettings settings = read_blur_box_settings((*source)->props, 1.0 / pixels);
        for (uint64_t i = span.first; i < std::min(span.end, count); ++i) {
            group.blur_boxes.emplace(i, settings);
        }
    }
    group.clip_groups = scene_clip_groups(group, state);
    for (LayerClipGroup& clip : group.clip_groups) {
        // The group keeps inside its base by its first clipped layer's inset; an inset that is
        // negative or not a number keeps nothing.
        const auto first = first_layer_of.find(clip.clipped_start);
        const double inset = first != first_layer_of.end() ? first->second->clip.keep_inside : 0;
        clip.inset = std::isfinite(inset) && inset > 0 ? inset / pixels : 0;
    }
}

}  // namespace

void put_layer_list_tables(SceneGroups& groups, const ModelState& state) {
    put_group_tables(groups.top, state);
    for (SceneGroup& nested : groups.nested) {
        put_group_tables(nested, state);
    }
}

}  // namespace tandra::render
