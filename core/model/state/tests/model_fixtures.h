#pragma once
// Small model states for tests: a new collection with sources and scenes added by name.
//
// The helpers are compiled once, in the test support library tandra_model_state_testing
// (model/state/testing/model_fixtures.cpp) that every test program building model states links:
// each copies and stores source, scene, layer or canvas records, whose members would otherwise be
// compiled again in every test file that uses one.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/records/values/new_id.h"
#include "model/state/model_state.h"

namespace tandra::testing {

Name test_name(std::string_view text);

Uuid main_canvas_id(const ModelState& state);

Uuid add_source(ModelState& state, std::string_view name,
                std::string_view type_id = "tandra.color");

Uuid add_scene(ModelState& state, std::string_view name);

// Puts a layer showing `content` on top of the scene's layout on the main canvas.
Uuid add_layer(ModelState& state, const Uuid& scene_id, ItemContent content);

// Changes the source record in place, as an edit would: a new shared copy under the same id.
void edit_source(ModelState& state, const Uuid& source_id,
                 const std::function<void(Source&)>& edit);

void edit_scene(ModelState& state, const Uuid& scene_id, const std::function<void(Scene&)>& edit);

// Changes the layer with that id wherever it lives.
void edit_layer(ModelState& state, const Uuid& item_id, const std::function<void(Item&)>& edit);

void set_node_ref(ModelState& state, const Uuid& source_id, const std::string& key,
                  std::optional<Uuid> node);

Uuid add_canvas(ModelState& state, std::string_view name, CanvasRole role,
                CanvasPresence presence = CanvasPresence::active);

// Appends a filter to a source's or a scene's chain.
Uuid add_filter(ModelState& state, const Uuid& owner, std::string name);

void add_alias(ModelState& state, Namespace name_space, std::string_view name, const Uuid& target,
               bool obs = false);

// A divider at the end of the scene list.
Uuid add_divider(ModelState& state);

// Changes one layer of the scene's layout on the main canvas in place.
void change_layer(ModelState& state, const Uuid& scene_id, const Uuid& item_id,
                  const std::function<void(Item&)>& change);

// A media source playing `file` on a loop, heard at `gain_db`, shown as the top layer of the
// collection's first scene.
Uuid add_looping_media(ModelState& state, std::string_view name, const std::string& file,
                       float gain_db = 0.0f);

// Sets one property of a source.
void set_source_property(ModelState& state, const Uuid& source_id, std::string_view key,
                         Value value);

}  // namespace tandra::testing
