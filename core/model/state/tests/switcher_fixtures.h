#pragma once
// Switchers for tests: a collection with a few plain sources and a switcher listing them.
// Compiled once, with the model fixtures (model/state/testing/switcher_fixtures.cpp).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/state/switcher_switching.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {

std::vector<Uuid> add_members(ModelState& state, size_t count);

// A switcher of `members` with the given settings on top (key, value pairs).
Uuid add_switcher(ModelState& state, std::string_view name, const std::vector<Uuid>& members,
                  std::vector<std::pair<std::string, Value>> props = {});

const Source& source_of(const ModelState& state, const Uuid& id);

}  // namespace tandra::testing
