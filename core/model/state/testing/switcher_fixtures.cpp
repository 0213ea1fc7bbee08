// The helpers of model/state/tests/switcher_fixtures.h, compiled once for every test program that
// links the test support library.
#include "model/state/tests/switcher_fixtures.h"

namespace tandra::testing {

std::vector<Uuid> add_members(ModelState& state, size_t count) {
    std::vector<Uuid> ids;
    for (size_t i = 0; i < count; ++i) {
        ids.push_back(add_source(state, "Member " + std::to_string(i + 1)));
    }
    return ids;
}

Uuid add_switcher(ModelState& state, std::string_view name, const std::vector<Uuid>& members,
                  std::vector<std::pair<std::string, Value>> props) {
    const Uuid id = add_source(state, name, "tandra.switcher");
    set_source_property(state, id, "sources", PropertyText{switcher_sources_text(members)});
    for (auto& [key, value] : props) {
        set_source_property(state, id, key, std::move(value));
    }
    return id;
}

const Source& source_of(const ModelState& state, const Uuid& id) {
    return **state.sources.find(id);
}

}  // namespace tandra::testing
