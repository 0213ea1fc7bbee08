#pragma once
// What the conversion asks again of the collection it has built so far, by the names OBS used:
// the layer that shows a source in a scene, and the names a scene's or group's items carry.
// Nothing here changes anything.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/uuid.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra {

// The first layer, in layout order on `canvas`, of the scene called `scene` that shows the node
// called `source` (as a source or as a nested scene); both names go through `names`, OBS's name
// for a node to its id. None when a name, the scene, its layout or such a layer is missing.
std::optional<Uuid> find_scene_item(const ModelState& state,
                                    const std::unordered_map<std::string, Uuid>& names,
                                    std::string_view scene, std::string_view source,
                                    const Uuid& canvas);

// The text "name" of each object of a scene's or group's "/settings/items".
std::set<std::string> scene_item_names(const json::Value& items);

}  // namespace tandra
