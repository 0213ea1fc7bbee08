#include "model/edit_lookup.h"

#include <algorithm>

namespace tandra {

namespace {

bool any_filter_has(const std::vector<Filter>& filters, const Uuid& id) {
    return std::ranges::any_of(filters, [&](const Filter& f) { return f.id == id; });
}

}  // namespace

std::optional<NodeKind> node_kind(const ModelState& state, const Uuid& id) {
    if (state.sources.contains(id)) {
        return NodeKind::source;
    }
    if (state.scenes.contains(id)) {
        return NodeKind::scene;
    }
    if (state.canvases.contains(id)) {
        return NodeKind::canvas;
    }
    if (state.scene_dividers.contains(id)) {
        return NodeKind::divider;
    }
    if (scene_item_lookup(state, id)) {
        return NodeKind::item;
    }
    for (const auto& [_, source] : state.sources) {
        if (any_filter_has(source->filters, id)) {
            return NodeKind::filter;
        }
    }
    for (const auto& [_, scene] : state.scenes) {
        if (any_filter_has(scene->filters, id)) {
            return NodeKind::filter;
        }
    }
    if (state.rules.contains(id)) {
        return NodeKind::rule;
    }
    if (state.detectors.contains(id)) {
        return NodeKind::detector;
    }
    return std::nullopt;
}

std::optional<Name> find_node(const ModelState& state, const Uuid& id) {
    if (const auto* source = state.sources.find(id)) {
        return (*source)->name;
    }
    if (const auto* scene = state.scenes.find(id)) {
        return (*scene)->name;
    }
    if (const auto* canvas = state.canvases.find(id)) {
        return (*canvas)->name;
    }
    return std::nullopt;
}

std::optional<Uuid> main_canvas(const ModelState& state) {
    for (const auto& [id, canvas] : state.canvases) {
        if (std::holds_alternative<canvas_roles::Main>(canvas->role)) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<ItemLocation> scene_item_lookup(const ModelState& state, const Uuid& item) {
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (size_t i = 0; i < layout.items.size(); ++i) {
                if (layout.items[i].id == item) {
                    return ItemLocation{.scene = scene_id, .canvas = canvas_id, .index = i};
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace tandra
