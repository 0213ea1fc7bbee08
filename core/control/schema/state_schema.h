#pragma once
// The state schema: for each of the 32 state topics, the JSON Schema of its value, titled with its
// record's name, every field typed, its enumerations' words listed and most fields described. It
// is a fixed description of the protocol: building it reads nothing of the studio, and every build
// gives the same document. A record used in several places is written out in full at each.

#include "json/value.h"

namespace tandra::control {

// {"scenes": ScenesState, "layers": LayersState, ...}: one member per topic and nothing else.
json::Value state_schema();

// {"type": "object", "properties": {"items": map of the record}, "required": ["items"],
// "additionalProperties": false}; the caller titles it.
json::Value items_state_schema(json::Value record);

// "ClipWall".
json::Value clip_wall_schema();
// "TransitionSummary": {"type", "name", "duration_ms", "reverse"}.
json::Value transition_summary_schema();
// "Timer" with its "TimerMode".
json::Value timer_schema();
// "StreamInfo" with its "StreamCategory".
json::Value stream_info_schema();
// "ChatModes".
json::Value chat_modes_schema();
// "SourceSettingsState".
json::Value source_settings_schema();

}  // namespace tandra::control
