#pragma once
// The "source_settings" topic: every source with settings a controller can change, the studio's
// own (an Aurora, a blur box, media and NDI sources) and plug-ins' sources (the properties each
// plug-in marks automatable), with its settings in Inspector order and their values now.

#include "control/controller/control_host.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::control {

// {"items": {source id: {"id", "name", "type", "from", "loaded", "settings", ...}}}; a source of
// any other type is left out. The host is asked once for its plug-in source types, each an
// object of "type_id", "type_name", "plugin_id", "plugin_name", "plugin_version" and
// "settings_schema".
json::Value source_settings_topic_state(const ModelState* state, ControlHost& host);

// Adds to each plug-in source of a "sources" value whose plug-in is loaded its "settings": the
// current value of every automatable setting that holds one, by key.
void add_source_runtime(json::Value& sources, const ModelState& state, ControlHost& host);

}  // namespace tandra::control
