// The helpers of model/state/tests/model_fixtures.h, compiled once for every test program that
// links the test support library.
#include "model/state/tests/model_fixtures.h"

#include <utility>

namespace tandra::testing {

Name test_name(std::string_view text) {
    return *parse_name(text);
}

Uuid main_canvas_id(const ModelState& state) {
    return state.canvases.begin()->first;
}

Uuid add_source(ModelState& state, std::string_view name, std::string_view type_id) {
    Source source;
    source.id = new_id();
    source.name = test_name(name);
    source.type_id = std::string(type_id);
    const Uuid id = source.id;
    state.sources = std::move(state.sources).set(id, share(std::move(source)));
    return id;
}

Uuid add_scene(ModelState& state, std::string_view name) {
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

Uuid add_layer(ModelState& state, const Uuid& scene_id, ItemContent content) {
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

void edit_source(ModelState& state, const Uuid& source_id,
                 const std::function<void(Source&)>& edit) {
    Source source = **state.sources.find(source_id);
    edit(source);
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

void edit_scene(ModelState& state, const Uuid& scene_id, const std::function<void(Scene&)>& edit) {
    Scene scene = **state.scenes.find(scene_id);
    edit(scene);
    state.scenes = std::move(state.scenes).set(scene_id, share(std::move(scene)));
}

void edit_layer(ModelState& state, const Uuid& item_id, const std::function<void(Item&)>& edit) {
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

void set_node_ref(ModelState& state, const Uuid& source_id, const std::string& key,
                  std::optional<Uuid> node) {
    edit_source(state, source_id,
                [&](Source& s) { s.props.values[key] = Value{PropertyNodeRef{node}}; });
}

Uuid add_canvas(ModelState& state, std::string_view name, CanvasRole role,
                CanvasPresence presence) {
    Canvas canvas;
    canvas.id = new_id();
    canvas.name = test_name(name);
    canvas.role = role;
    canvas.presence = presence;
    const Uuid id = canvas.id;
    state.canvases = std::move(state.canvases).set(id, share(std::move(canvas)));
    return id;
}

Uuid add_filter(ModelState& state, const Uuid& owner, std::string name) {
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

void add_alias(ModelState& state, Namespace name_space, std::string_view name, const Uuid& target,
               bool obs) {
    AliasEntry entry{std::move(name_space), test_name(name), target, AliasReason::rename, 0, obs};
    const AliasKey key = alias_key(entry);
    state.aliases = std::move(state.aliases).set(key, std::move(entry));
}

Uuid add_divider(ModelState& state) {
    const Uuid id = new_id();
    state.scene_dividers =
        std::move(state.scene_dividers).set(id, share(SceneDivider{id, std::nullopt}));
    state.scene_order = std::move(state.scene_order).push_back(id);
    return id;
}

void change_layer(ModelState& state, const Uuid& scene_id, const Uuid& item_id,
                  const std::function<void(Item&)>& change) {
    Scene scene = **state.scenes.find(scene_id);
    for (Item& item : scene.layouts.begin()->second.items) {
        if (item.id == item_id) {
            change(item);
        }
    }
    state.scenes = std::move(state.scenes).set(scene_id, share(std::move(scene)));
}

void set_source_property(ModelState& state, const Uuid& source_id, std::string_view key,
                         Value value) {
    Source source = **state.sources.find(source_id);
    source.props.values.insert_or_assign(std::string(key), std::move(value));
    state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
}

Uuid add_looping_media(ModelState& state, std::string_view name, const std::string& file,
                       float gain_db) {
    const Uuid media = add_source(state, name, "tandra.media");
    edit_source(state, media, [&](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = gain_db;
        s.props.values.insert_or_assign("file", Value(PropertyPath{file}));
        s.props.values.insert_or_assign("loop", Value(true));
    });
    add_layer(state, state.scene_order[0], item_contents::Source{media});
    return media;
}

}  // namespace tandra::testing
