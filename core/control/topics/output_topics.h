#pragma once
// The state topics that describe where the studio's pictures and sound go and how well it keeps
// up, built from what the studio host reports joined with the model snapshot: "stream",
// "record", "replay", "ndi", "vcam", "destinations", "stats", "gpus", "network", "transitions",
// "web", "media", "meters" and "app_volume". Every member has a fixed type and a default, so a
// missing or mistyped host figure never changes a topic's shape. None fails.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "control/controller/control_host.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::control {

// A deep copy of the member, or null when the holder is no object or lacks it.
json::Value json_member_or_null(const json::Value& holder, std::string_view key);

// The front end's destination as clients read it: "id", "name", "kind", "audio_mix",
// "selected" and "live" (null when missing), and "platform", "protocol" and "layers" when set.
json::Object destination_to_json(const json::Value& destination);

enum class LiveVerdict { failed, stopped_cleanly, none };

// failed: "state" "failed" or "refused", or "stopped" with a non-empty "error"; stopped cleanly:
// "stopped" otherwise; none for anything else, a value that is no object among them.
LiveVerdict live_status_verdict(const json::Value& status);

// {"state": "offline"} without a status or after a clean stop; otherwise the twenty members of a
// destination's health.
json::Value destination_health(const json::Value* status);

// The part of the stream status that describes the destination (a front-end destination
// record): the whole status while stopping or for a destination without a status id, else its
// element of "canvases"; none when nothing describes it.
const json::Value* destination_live_entry(const json::Value* stream,
                                          const json::Value& destination);

// One of "stream", "record", "replay", "ndi", "vcam" and "destinations", from one outputs
// status; null for any other name.
json::Value output_topic_state(ControlHost& host, const OutputsStatus& outputs,
                               const ModelState* state, std::string_view topic);

// The virtual camera's source word ("scene" or "on_air") with the scene's id and name.
std::tuple<std::string, std::optional<Uuid>, std::optional<std::string>> vcam_source_of(
    const ModelState* state);

json::Value stats_topic_state(const ModelState* state, const OutputsStatus& outputs);

// A text as it is, an object's "key" (null without one), "auto" for anything else.
json::Value gpu_choice_word(const json::Value* choice);
json::Value gpus_topic_state(const std::optional<json::Value>& inventory);

json::Value network_topic_state(const std::optional<json::Value>& network);
// The choice's key and name; the default word and null when no card is chosen.
std::pair<json::Value, json::Value> network_choice(const json::Value& network,
                                                   std::string_view choice,
                                                   std::string_view default_word);
// {"key", "name"} of the card named by key, key in any letter case, or name in any letter case;
// otherwise "no network card "x" here (the cards: name (key), ...)".
std::expected<json::Value, std::string> find_network_card(const json::Value& network,
                                                          std::string_view reference);

json::Value transitions_topic_state(const ModelState* state, ControlHost& host);

json::Value web_topic_state(const ModelState* state, ControlHost& host);
json::Value media_topic_state(const ModelState* state, ControlHost& host);
json::Value meters_topic_state(ControlHost& host);
json::Value app_volume_topic_state(const ModelState* state, ControlHost& host);

}  // namespace tandra::control
