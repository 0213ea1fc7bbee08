// Which sources are on air or in use: walks from what the canvases show.

#include "model/state/model_queries.h"
#include "model/automation/picture_library.h"
#include "model/state/reveal_timing.h"

namespace tandra {

namespace {

template <typename Visit>
void for_each_node_ref(const PropertyBag& bag, Visit&& visit) {
    for (const auto& [key, value] : bag.values) {
        const PropertyNodeRef* ref = value_if<ValueKind::node_ref>(value);
        if (ref != nullptr && ref->node) {
            visit(*ref->node);
        }
    }
}

// Each canvas's program scene in canvas-id order.
std::vector<Uuid> canvas_program_scenes(const ModelState& state) {
    std::vector<Uuid> scenes;
    for (const auto& [id, canvas] : state.canvases) {
        if (std::optional<Uuid> scene = canvas_program_scene(state, id)) {
            scenes.push_back(*scene);
        }
    }
    return scenes;
}

// Visible, or hidden by a hide that is still playing.
bool in_use_at(const Item& item, int64_t now_ms) {
    return item.visible ||
           (item.reveal && !item.reveal->showing && now_ms < reveal_end_ms(*item.reveal));
}

std::set<Uuid> sources_in_use(const ModelState& state, std::vector<Uuid> stack, int64_t now_ms) {
    std::set<Uuid> visited;
    std::vector<Uuid> pending;
    std::set<Uuid> result;
    const auto to_pending = [&](const Uuid& id) { pending.push_back(id); };
    while (!stack.empty() || !pending.empty()) {
        if (stack.empty()) {
            const Uuid id = pending.back();
            pending.pop_back();
            if (state.scenes.contains(id)) {
                stack.push_back(id);
                continue;
            }
            // Each source is expanded once, which bounds the walk whatever the references.
            if (!result.insert(id).second) {
                continue;
            }
            const Shared<Source>* source = state.sources.find(id);
            if (source == nullptr) {
                continue;
            }
            for_each_node_ref((*source)->props, to_pending);
            for (const Filter& filter : (*source)->filters) {
                for_each_node_ref(filter.props, to_pending);
            }
            // Every member counts, not only the one shown now: any may come on at the next
            // change without the device being opened first.
            if (std::optional<dynamic::Library> library = dynamic_source_library(**source)) {
                for (const dynamic::Item& member : library->items) {
                    pending.push_back(member.source);
                }
                if (library->fallback) {
                    pending.push_back(*library->fallback);
                }
            }
            continue;
        }
        const Uuid scene_id = stack.back();
        stack.pop_back();
        if (!visited.insert(scene_id).second) {
            continue;
        }
        const Shared<Scene>* scene = state.scenes.find(scene_id);
        if (scene == nullptr) {
            continue;
        }
        for (const Filter& filter : (*scene)->filters) {
            for_each_node_ref(filter.props, to_pending);
        }
        for (const auto& [canvas_id, layout] : (*scene)->layouts) {
            for (const Item& item : layout.items) {
                if (!in_use_at(item, now_ms)) {
                    continue;
                }
                if (const auto* shown = std::get_if<item_contents::Scene>(&item.content)) {
                    stack.push_back(shown->scene);
                } else if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
                    pending.push_back(source->source);
                }
            }
        }
    }
    // A source owned by one in use (a camera's microphone) is in use with it.
    for (const auto& [id, source] : state.sources) {
        if (source->owner && result.contains(*source->owner)) {
            result.insert(id);
        }
    }
    return result;
}

std::vector<Uuid> program_start_scenes(const ModelState& state) {
    std::vector<Uuid> scenes = canvas_program_scenes(state);
    for (const auto& [canvas_id, scene_id] : state.program) {
        scenes.push_back(scene_id);
    }
    return scenes;
}

}  // namespace

std::set<Uuid> on_air_walk(const ModelState& state, int64_t at_ms, bool follow_mirrors) {
    std::vector<Uuid> stack = canvas_program_scenes(state);
    if (stack.empty()) {
        for (const auto& [id, scene] : state.scenes) {
            stack.push_back(id);
        }
    }
    std::set<Uuid> visited;
    std::set<Uuid> on_air;
    std::vector<Uuid> sources;
    const auto reach = [&](const Uuid& id) {
        if (state.scenes.contains(id)) {
            stack.push_back(id);
        } else if (state.sources.contains(id)) {
            sources.push_back(id);
        }
    };
    while (!stack.empty() || !sources.empty()) {
        if (!sources.empty()) {
            const Uuid id = sources.back();
            sources.pop_back();
            if (!on_air.insert(id).second) {
                continue;
            }
            const Source& source = **state.sources.find(id);
            if (follow_mirrors || source.type_id != "tandra.mirror") {
                for_each_node_ref(source.props, reach);
            }
            continue;
        }
        const Uuid scene_id = stack.back();
        stack.pop_back();
        if (!visited.insert(scene_id).second) {
            continue;
        }
        const Shared<Scene>* scene = state.scenes.find(scene_id);
        if (scene == nullptr) {
            continue;
        }
        for (const auto& [canvas_id, layout] : (*scene)->layouts) {
            for (const Item& item : layout.items) {
                if (layer_presence_at(item, at_ms).state == LayerPresence::State::absent) {
                    continue;
                }
                if (const auto* shown = std::get_if<item_contents::Scene>(&item.content)) {
                    reach(shown->scene);
                } else if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
                    reach(source->source);
                }
            }
        }
    }
    return on_air;
}

std::set<Uuid> on_air_sources(const ModelState& state, int64_t at_ms) {
    return on_air_walk(state, at_ms, true);
}

std::set<Uuid> on_air_sources_direct(const ModelState& state, int64_t at_ms) {
    return on_air_walk(state, at_ms, false);
}

std::set<Uuid> program_source_ids(const ModelState& state, int64_t now_ms) {
    return sources_in_use(state, program_start_scenes(state), now_ms);
}

std::set<Uuid> active_source_ids(const ModelState& state, int64_t now_ms) {
    std::vector<Uuid> scenes = program_start_scenes(state);
    if (preview_is_scene(state)) {
        scenes.push_back(*state.preview);
    }
    return sources_in_use(state, std::move(scenes), now_ms);
}

}  // namespace tandra
