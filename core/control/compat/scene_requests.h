#pragma once
// The scene and studio-mode requests over one model snapshot: the scene list, the program and
// preview scenes, studio mode and its take. Scenes are named by "sceneUuid" (when present) or
// "sceneName"; only the main canvas is shown.

#include <expected>
#include <functional>
#include <optional>
#include <string_view>

#include "base/uuid.h"
#include "control/compat/outcome.h"
#include "model/state/model_state.h"

namespace tandra::control::compat {

using RunNative = std::function<Outcome(std::string_view method, const json::Value& params)>;

// None when the type is not one of these requests.
std::optional<Outcome> scene_request(const ModelState& state, std::string_view type,
                                     const json::Value& data, const RunNative& run);

}  // namespace tandra::control::compat

namespace tandra::control::compat {

// The GetSceneList object: program and preview scene names and ids (null when none), "scenes".
json::Value scene_list_value(const ModelState& state);

// The scene a request names by "sceneUuid" (when present) or "sceneName", on the main canvas
// (a "canvasUuid" naming another is refused).
std::expected<Uuid, Failure> requested_scene(const ModelState& state, const json::Value& data);

}  // namespace tandra::control::compat
