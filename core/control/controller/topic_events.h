#pragma once
// The events a client learns only from a change of a state topic: a media source starting or
// ending, a web page failing, the recording pausing or resuming, the replay buffer starting,
// stopping or saving a clip. Found by comparing the value published before with the new one.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"

namespace tandra::control {

// (event name, payload) pairs in the order found, for "media", "web", "record" and "replay";
// nothing for any other topic or a first publication.
std::vector<std::pair<std::string, json::Value>> topic_change_events(
    std::string_view topic, const std::optional<json::Value>& previous, const json::Value& next);

}  // namespace tandra::control
