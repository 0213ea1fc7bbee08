#pragma once
// Switchers for tests: a collection with a few plain sources and a switcher listing them.

#include <string>
#include <string_view>
#include <vector>

#include "model/state/switcher_switching.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {

inline std::vector<Uuid> add_members(ModelState& state, size_t count) {
    std::vector<Uuid> ids;
    for (size_t i = 0; i < count; ++i) {
        ids.push_back(add_source(state, "Member " + std::to_string(i + 1)));
    }
    return ids;
}

// A switcher of `members` with the given settings on top (key, value pairs).
inline Uuid add_switcher(ModelState& state, std::string_view name, const std::vector<Uuid>& members,
                         std::vector<std::pair<std::string, Value>> props = {}) {
    const Uuid id = add_source(state, name, "tandra.switcher");
    set_source_property(state, id, "sources", PropertyText{switcher_sources_text(members)});
    for (auto& [key, value] : props) {
        set_source_property(state, id, key, std::move(value));
    }
    return id;
}

inline const Source& source_of(const ModelState& state, const Uuid& id) {
    return **state.sources.find(id);
}

}  // namespace tandra::testing
