#pragma once
// The names a Touch Portal page uses, looked up in the open collection: an exact name first, then
// one equal after trimming white space and ignoring ASCII case.

#include <optional>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"

namespace tandra::touchportal {

// Trimmed of white space at both ends, equal ignoring ASCII case.
bool loosely_equal(std::string_view a, std::string_view b);

// In ascending id order; an exact name wins over an earlier loose one.
std::optional<Uuid> find_scene_by_name(const ModelState& model, std::string_view name);
std::optional<Uuid> find_source_by_name(const ModelState& model, std::string_view name);

// The canvas whose layouts name a scene's layers: the main canvas, or none (then each scene's
// first layout).
std::optional<Uuid> reference_canvas(const ModelState& model);

// The scene's layers on the reference canvas (its first layout without one); none when the
// scene has no such layout.
const std::vector<Item>* layers_of_scene(const ModelState& model, const Uuid& scene,
                                         const std::optional<Uuid>& canvas);

// The name of what the layer shows (a source or a scene); empty when it shows neither.
std::string_view layer_source_name(const ModelState& model, const Item& layer);

// The scene the layer shows, when it shows one.
std::optional<Uuid> layer_scene(const Item& layer);

}  // namespace tandra::touchportal
