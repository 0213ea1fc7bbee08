#pragma once
// The state topics built from what the studio host reports rather than from the project model:
// each builder checks every member's type and fills defaults, so clients always receive the same
// members with the same types. None fails.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "control/controller/control_host.h"
#include "json/value.h"

namespace tandra::control {

// {"current", "current_name", "items"}: the collections a client can switch to and the open one
// (the first flagged open); a later entry with an id already seen replaces it.
json::Value collections_topic_state(ControlHost& host);

// {"appearance", "id", "name", "revision", "tokens"} of the theme the window last reported.
json::Value theme_topic_state(const std::optional<json::Value>& theme);

// The updater's status reshaped into the update topic's sixteen members.
json::Value update_topic_state(const std::optional<json::Object>& status);

// {"items"}: one {"value"} per session variable, by name.
json::Value variables_topic_state(const std::map<std::string, std::string>& variables);

// {"category", "tags", "title"} of the stream-info record; a member that is there is copied
// whatever its kind, a missing one takes its default ("", {"name": ""}, []).
json::Value stream_info_topic_state(const json::Value& record);

// {"category", "title"}: the Dynamic Sources category and title in force, null when none.
json::Value dynamic_topic_state(ControlHost& host);

// "1" to "6": whether bit n - 1 of a source's track mask is set.
json::Value audio_tracks_object(uint32_t mask);

// The avatars state as the host reports it, with "feature" false and "items" empty where the host
// left them out or gave them another kind.
json::Value avatars_topic_state(const json::Object& state);

// The topic of that name among the host topics above, asked of the host; none for any other name.
std::optional<json::Value> host_topic_state(std::string_view topic, ControlHost& host);

}  // namespace tandra::control
