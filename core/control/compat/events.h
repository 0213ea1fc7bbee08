#pragma once
// The events a compatibility client hears. Each connection keeps a baseline: the model snapshot
// it saw last and the last state of the four output topics. A newer snapshot is compared with
// the old one (scenes, program and preview, studio mode, the transition, scene names, layers'
// visibility and transforms, inputs' names and sound, filters switched), and the server's topic
// updates and named events become output, replay-saved and custom events. Every event carries
// one intent bit; a client hears those its subscriptions share a bit with.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/compat/item_requests.h"
#include "control/controller/publication.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::control::compat {

namespace intent {
inline constexpr uint64_t general = 1;
inline constexpr uint64_t scenes = 4;
inline constexpr uint64_t inputs = 8;
inline constexpr uint64_t transitions = 16;
inline constexpr uint64_t filters = 32;
inline constexpr uint64_t outputs = 64;
inline constexpr uint64_t scene_items = 128;
inline constexpr uint64_t ui = 1024;
inline constexpr uint64_t scene_item_transforms = 524288;
}  // namespace intent

json::Value event_message(std::string_view type, uint64_t intent, json::Object data);
bool event_wanted(const json::Value& message, uint64_t subscriptions);

// The events of the change from `before` to `after`, in order.
std::vector<json::Value> model_events(const std::shared_ptr<const ModelState>& before,
                                      const std::shared_ptr<const ModelState>& after,
                                      const SourceSize& size = {});

// The output topics' last states ("stream", "record", "replay", "vcam"; null for none yet).
using OutputStates = std::map<std::string, json::Value, std::less<>>;

// The events one update of the server's event queue means; keeps the output topics' states.
std::vector<json::Value> server_events(OutputStates& states, const ListenerMessage& update);

}  // namespace tandra::control::compat
