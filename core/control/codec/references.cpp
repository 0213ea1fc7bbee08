#include "control/codec/references.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/unicode.h"
#include "model/records/values/alias_entry.h"
#include "model/state/model_queries.h"

namespace tandra::control {

namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

std::unexpected<std::string> refused(std::string message) {
    return std::unexpected(std::move(message));
}

std::optional<Uuid> id_of(std::string_view ref) {
    return parse_uuid_opt(trim_white_space(ref));
}

// A node a name denotes among sources and scenes, as every other lookup of names does.
std::optional<Uuid> node_by_name(const ModelState& state, std::string_view ref) {
    return resolve_name(state, namespaces::Inputs{}, ref).id;
}

const Uuid* placed_node(const Item& item) {
    if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
        return &source->source;
    }
    if (const auto* scene = std::get_if<item_contents::Scene>(&item.content)) {
        return &scene->scene;
    }
    return nullptr;
}

}  // namespace

bool is_source_or_scene(const ModelState& state, bool scenes_allowed, const Uuid& id) {
    return state.sources.find(id) != nullptr ||
           (scenes_allowed && state.scenes.find(id) != nullptr);
}

Resolved resolve_scene_ref(const ModelState& state, std::string_view ref) {
    if (std::optional<Uuid> id = id_of(ref); id && state.scenes.find(*id) != nullptr) {
        return *id;
    }
    std::optional<Uuid> found = node_by_name(state, ref);
    if (!found) {
        return refused("no scene " + quoted(ref));
    }
    if (state.scenes.find(*found) != nullptr) {
        return *found;
    }
    return refused(quoted(ref) + " is a source, not a scene");
}

Resolved resolve_source_ref(const ModelState& state, std::string_view ref, bool scenes_allowed) {
    if (std::optional<Uuid> id = id_of(ref); id && is_source_or_scene(state, scenes_allowed, *id)) {
        return *id;
    }
    std::optional<Uuid> found = node_by_name(state, ref);
    if (!found) {
        return refused("no source " + quoted(ref));
    }
    if (is_source_or_scene(state, scenes_allowed, *found)) {
        return *found;
    }
    return refused(quoted(ref) + " is a scene, not a source");
}

std::vector<const Item*> layers_by_replaced_name(const ModelState& state,
                                                 std::span<const Item> layers,
                                                 std::string_view ref) {
    const std::string_view wanted = trim_white_space(ref);
    std::vector<const Item*> out;
    for (const Item& item : layers) {
        if (const auto* names = state.replaced.find(item.id)) {
            for (const std::string& name : *names) {
                if (name == wanted) {
                    out.push_back(&item);
                    break;
                }
            }
        }
    }
    if (!out.empty()) {
        return out;
    }
    const std::string lower = to_lower(wanted);
    for (const Item& item : layers) {
        if (const auto* names = state.replaced.find(item.id)) {
            for (const std::string& name : *names) {
                if (to_lower(name) == lower) {
                    out.push_back(&item);
                    break;
                }
            }
        }
    }
    return out;
}

Resolved resolve_layer_ref(const ModelState& state, const json::Value& layer,
                           std::optional<std::string_view> scene_ref) {
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr) {
        return refused("no canvas");
    }
    const std::string* text = layer.if_string();
    if (text != nullptr) {
        if (std::optional<Uuid> id = id_of(*text); id && scene_item_lookup(state, *id)) {
            return *id;
        }
    }
    if (!scene_ref) {
        if (text != nullptr) {
            return refused("no layer with id " + quoted(*text) +
                           " (give scene to find it by name)");
        }
        return refused("a layer's number needs its scene");
    }
    const Uuid scene_id = TRY(resolve_scene_ref(state, *scene_ref));
    std::span<const Item> layers;
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    if (const auto layout = (*scene)->layouts.find(canvas->id); layout != (*scene)->layouts.end()) {
        layers = layout->second.items;
    }
    const bool is_number = std::holds_alternative<int64_t>(layer.data) ||
                           std::holds_alternative<uint64_t>(layer.data) ||
                           std::holds_alternative<double>(layer.data);
    if (is_number) {
        // Only a whole number within 64 signed bits is a layer's number; 3.0 is not.
        std::optional<int64_t> wanted;
        if (const auto* i = std::get_if<int64_t>(&layer.data)) {
            wanted = *i;
        } else if (const auto* u = std::get_if<uint64_t>(&layer.data);
                   u != nullptr && *u <= static_cast<uint64_t>(INT64_MAX)) {
            wanted = static_cast<int64_t>(*u);
        }
        if (!wanted) {
            return refused("layer is a string or a number");
        }
        for (const Item& item : layers) {
            if (item.scene_item_id == *wanted) {
                return item.id;
            }
        }
        return refused("no layer " + std::to_string(*wanted) + " in that scene");
    }
    if (text == nullptr) {
        return refused("layer is a string or a number");
    }
    Resolved node = resolve_source_ref(state, *text, true);
    if (node) {
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            if (const Uuid* placed = placed_node(*it); placed != nullptr && *placed == *node) {
                return it->id;
            }
        }
    }
    std::vector<const Item*> by_name = layers_by_replaced_name(state, layers, *text);
    if (!by_name.empty()) {
        return by_name.back()->id;
    }
    if (node) {
        return refused(quoted(*text) + " isn't in that scene");
    }
    return node;
}

Resolved resolve_framing_ref(const Item& layer, std::string_view ref) {
    const std::string_view wanted = trim_white_space(ref);
    if (std::optional<Uuid> id = parse_uuid_opt(wanted)) {
        for (const Framing& framing : layer.framings) {
            if (framing.id == *id) {
                return *id;
            }
        }
    }
    if (layer.framings.empty()) {
        return refused("that layer has no framings");
    }
    for (const Framing& framing : layer.framings) {
        if (framing.name == wanted) {
            return framing.id;
        }
    }
    const std::string lower = to_lower(wanted);
    for (const Framing& framing : layer.framings) {
        if (to_lower(framing.name) == lower) {
            return framing.id;
        }
    }
    return refused("that layer has no framing " + quoted(wanted));
}

Resolved resolve_effect_ref(const ModelState& state, std::string_view effect_ref,
                            std::optional<std::string_view> owner_ref) {
    if (std::optional<Uuid> id = id_of(effect_ref); id && locate_filter(state, *id)) {
        return *id;
    }
    if (!owner_ref) {
        return refused("no effect with id " + quoted(effect_ref) +
                       " (give owner to find it by name)");
    }
    const Uuid owner = TRY(resolve_source_ref(state, *owner_ref, true));
    if (std::optional<Uuid> found = resolve_filter_by_name(state, owner, effect_ref)) {
        return *found;
    }
    return refused("no effect " + quoted(effect_ref) + " there");
}

Resolved resolve_scene_or_section_ref(const ModelState& state, std::string_view ref) {
    if (Resolved scene = resolve_scene_ref(state, ref)) {
        return scene;
    }
    if (std::optional<Uuid> id = id_of(ref); id && state.scene_dividers.find(*id) != nullptr) {
        return *id;
    }
    const std::string_view wanted = trim_white_space(ref);
    for (const auto& [id, divider] : state.scene_dividers) {
        if (divider->name && equal_ignoring_ascii_case(trim_white_space(*divider->name), wanted)) {
            return id;
        }
    }
    return refused("no scene or section " + quoted(ref));
}

Resolved resolve_automation_ref(const ModelState& state, std::string_view ref) {
    if (std::optional<Uuid> id = id_of(ref); id && state.rules.find(*id) != nullptr) {
        return *id;
    }
    const std::string_view wanted = trim_white_space(ref);
    for (const auto& [id, rule] : state.rules) {
        if (rule->name == wanted) {
            return id;
        }
    }
    const std::string lower = to_lower(wanted);
    for (const auto& [id, rule] : state.rules) {
        if (to_lower(rule->name) == lower) {
            return id;
        }
    }
    return refused("no automation " + quoted(ref));
}

std::expected<std::string, std::string> resolve_collection_ref(
    std::span<const ListedCollection> listing, std::string_view ref) {
    const std::string_view wanted = trim_white_space(ref);
    for (const ListedCollection& entry : listing) {
        if (entry.id == wanted) {
            return entry.id;
        }
    }
    for (const ListedCollection& entry : listing) {
        if (entry.name == wanted) {
            return entry.id;
        }
    }
    const std::string lower = to_lower(wanted);
    for (const ListedCollection& entry : listing) {
        if (to_lower(entry.name) == lower || to_lower(entry.id) == lower) {
            return entry.id;
        }
    }
    return refused("no scene collection " + quoted(wanted) + " (the collections topic lists them)");
}

std::vector<Uuid> scene_list_order(const ModelState& state) {
    std::vector<Uuid> out;
    std::set<Uuid> listed;
    for (const Uuid& id : state.scene_order) {
        if (state.scenes.find(id) != nullptr && listed.insert(id).second) {
            out.push_back(id);
        }
    }
    for (const auto& [id, scene] : state.scenes) {
        if (!listed.contains(id)) {
            out.push_back(id);
        }
    }
    return out;
}

}  // namespace tandra::control
