#pragma once
// Small model states for tests: a new collection with sources and scenes added by name.

#include <optional>
#include <string>
#include <string_view>

#include "model/state/model_state.h"
#include "model/records/new_id.h"

namespace tandra::testing {

inline Name test_name(std::string_view text) {
    return *parse_name(text);
}

inline Uuid main_canvas_id(const ModelState& state) {
    return state.canvases.begin()->first;
}

inline Uuid add_source(ModelState& state, std::string_view name,
                       std::string_view type_id = "tandra.color") {
    Source source;
    source.id = new_id();
    source.name = test_name(name);
    source.type_id = std::string(type_id);
    const Uuid id = source.id;
    state.sources = std::move(state.sources).set(id, share(std::move(source)));
    return id;
}

inline Uuid add_scene(ModelState& state, std::string_view name) {
    Scene scene;
    scene.id = new_id();
    scene.name = test_name(name);
    const Uuid canvas = main_canvas_id(state);
    scene.layouts.emplace(canvas, SceneLayout{canvas, FrameSize{}, {}});
    const Uuid id = scene.id;
    state.scenes = std::move(state.scenes).set(id, share(std::move(scene)));
    state.scene_order = std::move(state.scene_order).push_back(id);
    return id;
}

// Puts a layer showing `content` on top of the scene's layout on the main canvas.
inline Uuid add_layer(ModelState& state, const Uuid& scene_id, ItemContent content) {
    Scene scene = **state.scenes.find(scene_id);
    Item item;
    item.id = new_id();
    item.scene_item_id = scene.next_item_id++;
    item.content = std::move(content);
    const Uuid id = item.id;
    scene.layouts.begin()->second.items.push_back(std::move(item));
    state.scenes = std::move(state.scenes).set(scene_id, share(std::move(scene)));
    return id;
}

// Changes the source record in place, as an edit would: a new shared copy under the same id.
template <typename Edit>
void edit_source(ModelState& state, const Uuid& source_id, Edit&& edit) {
    Source source = **state.sources.find(source_id);
    edit(source);
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

template <typename Edit>
void edit_scene(ModelState& state, const Uuid& scene_id, Edit&& edit) {
    Scene scene = **state.scenes.find(scene_id);
    edit(scene);
    state.scenes = std::move(state.scenes).set(scene_id, share(std::move(scene)));
}

// Changes the layer with that id wherever it lives.
template <typename Edit>
void edit_layer(ModelState& state, const Uuid& item_id, Edit&& edit) {
    // Found first: the edit replaces the scene record the search walks.
    std::optional<std::pair<Uuid, Uuid>> where;  // scene, canvas
    for (const auto& [scene_id, scene] : state.scenes) {
        for (const auto& [canvas_id, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (item.id == item_id) {
                    where = std::pair{scene_id, canvas_id};
                }
            }
        }
    }
    if (!where) {
        return;
    }
    edit_scene(state, where->first, [&](Scene& s) {
        for (Item& item : s.layouts.at(where->second).items) {
            if (item.id == item_id) {
                edit(item);
            }
        }
    });
}

inline void set_node_ref(ModelState& state, const Uuid& source_id, const std::string& key,
                         std::optional<Uuid> node) {
    edit_source(state, source_id,
                [&](Source& s) { s.props.values[key] = Value{PropertyNodeRef{node}}; });
}

inline Uuid add_canvas(ModelState& state, std::string_view name, CanvasRole role,
                       CanvasPresence presence = CanvasPresence::active) {
    Canvas canvas;
    canvas.id = new_id();
    canvas.name = test_name(name);
    canvas.role = role;
    canvas.presence = presence;
    const Uuid id = canvas.id;
    state.canvases = std::move(state.canvases).set(id, share(std::move(canvas)));
    return id;
}

// Appends a filter to a source's or a scene's chain.
inline Uuid add_filter(ModelState& state, const Uuid& owner, std::string name) {
    Filter filter;
    filter.id = new_id();
    filter.name = std::move(name);
    filter.type_id = "tandra.blur";
    const Uuid id = filter.id;
    if (state.sources.contains(owner)) {
        edit_source(state, owner, [&](Source& s) { s.filters.push_back(filter); });
    } else {
        edit_scene(state, owner, [&](Scene& s) { s.filters.push_back(filter); });
    }
    return id;
}

inline void add_alias(ModelState& state, Namespace name_space, std::string_view name,
                      const Uuid& target, bool obs = false) {
    AliasEntry entry{std::move(name_space), test_name(name), target, AliasReason::rename, 0, obs};
    const AliasKey key = alias_key(entry);
    state.aliases = std::move(state.aliases).set(key, std::move(entry));
}

// A divider at the end of the scene list.
inline Uuid add_divider(ModelState& state) {
    const Uuid id = new_id();
    state.scene_dividers =
        std::move(state.scene_dividers).set(id, share(SceneDivider{id, std::nullopt}));
    state.scene_order = std::move(state.scene_order).push_back(id);
    return id;
}

// Changes one layer of the scene's layout on the main canvas in place.
template <typename Change>
void change_layer(ModelState& state, const Uuid& scene_id, const Uuid& item_id, Change change) {
    Scene scene = **state.scenes.find(scene_id);
    for (Item& item : scene.layouts.begin()->second.items) {
        if (item.id == item_id) {
            change(item);
        }
    }
    state.scenes = std::move(state.scenes).set(scene_id, share(std::move(scene)));
}

// Sets one property of a source.
inline void set_source_property(ModelState& state, const Uuid& source_id, std::string_view key,
                                Value value) {
    Source source = **state.sources.find(source_id);
    source.props.values.insert_or_assign(std::string(key), std::move(value));
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

}  // namespace tandra::testing
