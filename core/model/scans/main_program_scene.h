#pragma once
// The scene on air on the main canvas, for workers that notice when it changes.

#include <optional>

#include "base/uuid.h"
#include "model/collection/model_handle.h"
#include "model/state/model_state.h"

namespace tandra {

// None when the collection has no main canvas or nothing is on air there.
std::optional<Uuid> main_program_scene(const ModelState& state);
// The same over the model's current snapshot.
std::optional<Uuid> main_program_scene(const ModelHandle& model);

}  // namespace tandra
