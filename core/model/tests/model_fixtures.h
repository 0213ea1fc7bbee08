#pragma once
// Small model states for tests: a new collection with sources and scenes added by name.

#include <string_view>

#include "model/model_state.h"
#include "model/new_id.h"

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
