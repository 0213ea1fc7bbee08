#include "model/state/model_queries.h"

#include <cmath>
#include <set>
#include <vector>

#include "base/clock.h"

namespace tandra {

namespace {

const Source* source_of(const ModelState& state, const Uuid& id) {
    const Shared<Source>* source = state.sources.find(id);
    return source != nullptr ? source->get() : nullptr;
}

bool is_vertical(const Canvas& canvas) {
    return std::holds_alternative<canvas_roles::Vertical>(canvas.role);
}

// The scene the main canvas has in the program table.
std::optional<Uuid> main_program_scene(const ModelState& state) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return std::nullopt;
    }
    const Uuid* scene = state.program.find(main->id);
    return scene != nullptr ? std::optional<Uuid>(*scene) : std::nullopt;
}

}  // namespace

// ---- Layers ----

std::optional<LocatedItem> scene_item_lookup(const ModelState& state, const Uuid& item_id) {
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (size_t i = 0; i < layout.items.size(); ++i) {
                if (layout.items[i].id == item_id) {
                    return LocatedItem{{scene_id, canvas_id, i}, layout.items[i]};
                }
            }
        }
    }
    return std::nullopt;
}

std::vector<LocatedItem> source_placements(const ModelState& state, const Uuid& source_id) {
    std::vector<LocatedItem> placements;
    if (source_of(state, source_id) == nullptr) {
        return placements;
    }
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (size_t i = 0; i < layout.items.size(); ++i) {
                const auto* shown = std::get_if<item_contents::Source>(&layout.items[i].content);
                if (shown != nullptr && shown->source == source_id) {
                    placements.push_back(LocatedItem{{scene_id, canvas_id, i}, layout.items[i]});
                }
            }
        }
    }
    return placements;
}

std::optional<double> layout_pixel_height(const ModelState& state, const Uuid& item_id) {
    const std::optional<LocatedItem> found = scene_item_lookup(state, item_id);
    if (!found) {
        return std::nullopt;
    }
    const ItemLocation* location = &found->location;
    const Shared<Canvas>* canvas = state.canvases.find(location->canvas);
    if (canvas == nullptr) {
        return std::nullopt;
    }
    const Scene& scene = **state.scenes.find(location->scene);
    const SceneLayout& layout = scene.layouts.at(location->canvas);
    double height = static_cast<double>((*canvas)->resolution.height);
    if (const auto* custom = std::get_if<frame_sizes::Custom>(&layout.frame)) {
        height *= custom->h;
    }
    if (!std::isfinite(height) || !(height > 0)) {
        return std::nullopt;
    }
    return height;
}

// ---- Nodes ----

std::optional<Name> find_node(const ModelState& state, const Uuid& id) {
    if (const Source* source = source_of(state, id)) {
        return source->name;
    }
    if (const Shared<Scene>* scene = state.scenes.find(id)) {
        return (*scene)->name;
    }
    if (const Shared<Canvas>* canvas = state.canvases.find(id)) {
        return (*canvas)->name;
    }
    return std::nullopt;
}

NodeKind node_kind(const ModelState& state, const Uuid& id) {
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
        return NodeKind::scene_divider;
    }
    if (scene_item_lookup(state, id)) {
        return NodeKind::item;
    }
    if (locate_filter(state, id)) {
        return NodeKind::filter;
    }
    if (state.rules.contains(id)) {
        return NodeKind::rule;
    }
    if (state.detectors.contains(id)) {
        return NodeKind::detector;
    }
    return NodeKind::none;
}

const Canvas* main_canvas(const ModelState& state) {
    for (const auto& [id, canvas] : state.canvases) {
        if (!is_vertical(*canvas)) {
            return canvas.get();
        }
    }
    return nullptr;
}

const Canvas* vertical_canvas(const ModelState& state) {
    for (const auto& [id, canvas] : state.canvases) {
        if (is_vertical(*canvas)) {
            return canvas.get();
        }
    }
    return nullptr;
}

const Canvas* active_vertical_canvas(const ModelState& state) {
    const Canvas* vertical = vertical_canvas(state);
    return vertical != nullptr && vertical->presence == CanvasPresence::active ? vertical
                                                                                : nullptr;
}

bool canvas_is_active(const ModelState& state, const Uuid& canvas_id) {
    const Shared<Canvas>* canvas = state.canvases.find(canvas_id);
    if (canvas == nullptr || std::holds_alternative<canvas_roles::Main>((*canvas)->role)) {
        return true;
    }
    return (*canvas)->presence != CanvasPresence::hidden;
}

// ---- Scene order and nesting ----

std::optional<Uuid> divider_before(const ModelState& state, const Uuid& id) {
    std::optional<Uuid> last_divider;
    for (const Uuid& entry : state.scene_order) {
        if (entry == id) {
            return last_divider;
        }
        if (state.scene_dividers.contains(entry)) {
            last_divider = entry;
        }
    }
    return std::nullopt;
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

// ---- Dynamic and linked sources ----

std::vector<Uuid> members_of_library(const ModelState& state, const Uuid& dynamic_id) {
    std::vector<Uuid> members;
    for (const auto& [id, source] : state.sources) {
        if (source->owner == dynamic_id) {
            if (members.empty()) {
                members.reserve(4);
            }
            members.push_back(id);
        }
    }
    return members;
}

std::optional<Uuid> source_link_target(const ModelState& state, const Uuid& source_id) {
    const Source* source = source_of(state, source_id);
    if (source == nullptr) {
        return std::nullopt;
    }
    const PropertyNodeRef* ref = property_if<ValueKind::node_ref>(source->props, "source");
    return ref != nullptr ? ref->node : std::nullopt;
}

std::optional<Uuid> resolve_link_target(const ModelState& state, const Uuid& start) {
    // A chain this long is a mistake or a loop; either way it shows nothing.
    constexpr int max_links = 7;
    Uuid current = start;
    for (int links = 0;; ++links) {
        const Source* source = source_of(state, current);
        if (source == nullptr) {
            return std::nullopt;
        }
        const bool is_link = source->type_id == "tandra.mirror" ||
                             source->type_id == "tandra.dynamic" ||
                             source->type_id == "tandra.switcher";
        if (!is_link) {
            return links == 0 ? std::nullopt : std::optional<Uuid>(current);
        }
        if (links == max_links) {
            return std::nullopt;
        }
        const PropertyNodeRef* ref = property_if<ValueKind::node_ref>(source->props, "source");
        if (ref == nullptr || !ref->node) {
            return std::nullopt;
        }
        current = *ref->node;
    }
}

// ---- Program and preview ----

std::optional<Uuid> canvas_program_scene(const ModelState& state, const Uuid& canvas_id) {
    const Shared<Canvas>* canvas = state.canvases.find(canvas_id);
    if (canvas == nullptr) {
        return std::nullopt;
    }
    if (std::holds_alternative<canvas_roles::Main>((*canvas)->role)) {
        const Uuid* scene = state.program.find(canvas_id);
        return scene != nullptr ? std::optional<Uuid>(*scene) : std::nullopt;
    }
    const auto* pinned = std::get_if<program_bindings::Pinned>(&(*canvas)->program);
    if (pinned != nullptr && state.scenes.contains(pinned->scene)) {
        return pinned->scene;
    }
    return main_program_scene(state);
}

bool preview_is_scene(const ModelState& state) {
    return state.preview && state.scenes.contains(*state.preview);
}

std::optional<ProgramPreviewSwap> swap_program_preview_commands(const ModelState& state) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr || !preview_is_scene(state)) {
        return std::nullopt;
    }
    const Uuid* on_air = state.program.find(main->id);
    if (on_air == nullptr || *on_air == *state.preview) {
        return std::nullopt;
    }
    return ProgramPreviewSwap{main->id, *state.preview, *on_air};
}

int64_t now_unix_ms() {
    return system_clock().unix_ms();
}

}  // namespace tandra
