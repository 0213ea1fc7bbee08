// The helper of model/state/tests/heard_source.h.
#include "model/state/tests/heard_source.h"

#include <utility>

#include "model/records/layers/item_content.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {

Uuid add_heard_source(ModelState& state, std::string_view name, const Uuid& scene_id,
                      AudioSettings audio) {
    const Uuid id = add_source(state, name, "tandra.media");
    edit_source(state, id, [&](Source& source) { source.audio = std::move(audio); });
    add_layer(state, scene_id, item_contents::Source{id});
    return id;
}

}  // namespace tandra::testing
