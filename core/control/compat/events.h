#pragma once
// The events a compatibility client hears: each connection compares the model snapshot it saw
// last with the current one (program and preview scene, the scene list, studio mode) and turns
// the remote-control server's named events into their compatibility form (a custom event).
// Every event carries one intent bit; a client hears those its subscriptions share a bit with.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "control/controller/publication.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::control::compat {

namespace intent {
inline constexpr uint64_t general = 1;
inline constexpr uint64_t scenes = 4;
inline constexpr uint64_t ui = 1024;
}  // namespace intent

json::Value event_message(std::string_view type, uint64_t intent, json::Object data);
bool event_wanted(const json::Value& message, uint64_t subscriptions);

// The events of the change from `before` to `after`, in order; none when either is missing.
std::vector<json::Value> model_events(const std::shared_ptr<const ModelState>& before,
                                      const std::shared_ptr<const ModelState>& after);

// The events one update of the server's event queue means.
std::vector<json::Value> server_events(const ListenerMessage& update);

}  // namespace tandra::control::compat
