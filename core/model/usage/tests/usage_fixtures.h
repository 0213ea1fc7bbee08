#pragma once
// Rules, detectors and references for the usage and plan tests: just enough of each record that
// its JSON text mentions the ids the test is about. Compiled once, in the usage test support
// library tandra_model_usage_testing (model/usage/testing/usage_fixtures.cpp).

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "model/records/values/new_id.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {

// A rule whose trigger names `mentioned` (any id: the rule's text is what counts).
Uuid add_rule(ModelState& state, std::string_view name, const Uuid& mentioned, bool enabled = true);

Uuid add_detect_rule(ModelState& state, std::string_view name, const Uuid& detector);

Uuid add_detector(ModelState& state, std::initializer_list<Uuid> watched);

// A node reference under `key` in the filter's settings, wherever the filter is.
void set_filter_node_ref(ModelState& state, const Uuid& owner, const Uuid& filter_id,
                         const std::string& key, std::optional<Uuid> node);

// A layer on the scene's layout for `canvas`, made when the scene has none there yet.
Uuid add_layer_on(ModelState& state, const Uuid& scene_id, const Uuid& canvas, ItemContent content);

}  // namespace tandra::testing
