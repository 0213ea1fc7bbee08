#pragma once
// The order a frame plans the scenes nested in its shown scene: every scene before any scene
// that shows it, each scene once, and a scene met again while it is being planned skipped, so a
// cycle of nested scenes cannot recurse without end.

#include <functional>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

// `shown_nested`: the scenes the shown scene's layers show, in layer order; `nested_of` gives
// the same for any scene. The shown scene itself is not taken as being planned, so a scene
// nested in it that shows it back is planned (once) too.
std::vector<Uuid> nested_scene_order(const std::vector<Uuid>& shown_nested,
                                     const std::function<std::vector<Uuid>(const Uuid&)>& nested_of);

}  // namespace tandra::render
