#pragma once
// The readers actions share to find what a request names: the source whose sound a parameter
// "input" names, an audio folder or send, a streaming destination, and a send's visibility word,
// each failing with the code and message the request is answered with; and the small makers
// actions share: a setting's edit command and a neon sign's colour mode name.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "control/catalog/executor.h"
#include "json/value.h"
#include "model/commands/command.h"
#include "model/neon/neon_settings.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"

namespace tandra::control {

// The open collection's published state; none while no collection is open.
std::shared_ptr<const ModelState> action_model_snapshot(ActionContext& context);

struct AudioInput {
    Uuid source;
    AudioSettings audio;
};

// The source "input" names (not a scene), with a copy of its sound settings.
std::expected<AudioInput, ActionError> resolve_audio_input(const ModelState& state,
                                                           const json::Value& params);
std::expected<AudioInput, ActionError> resolve_audio_input(ActionContext& context,
                                                           const json::Value& params);

// An audio folder or send by id, else by name ignoring ASCII case (the first in id order).
std::expected<Uuid, ActionError> resolve_audio_bus(const ModelState& state, std::string_view text);
std::expected<Uuid, ActionError> resolve_audio_bus(ActionContext& context, std::string_view text);

// A destination the host lists: by id exactly, else by name trimmed, ignoring ASCII case.
std::expected<std::string, ActionError> resolve_destination(ActionContext& context,
                                                            std::string_view text);

// "public", "public_drop_vod", "hidden_keep_vod", "hidden_drop_vod", "not_sent"; none otherwise.
std::optional<AudioVisibility> parse_send_visibility(std::string_view word);

// The edit command that sets one setting of a source (or any node) to a typed value.
Command set_property_command(const Uuid& node, std::string key, Value value);

// A neon sign's colour mode as clients read it: the name of the collection's palette with that
// id (the id as a UUID when none has it), or the built-in's word ("spectrum", "main_accent",
// "synthwave", "ocean", "fire").
std::string neon_color_mode_name(const PaletteRef& mode, const std::vector<NeonPalette>& palettes);

}  // namespace tandra::control
