#pragma once
// The "source_settings" topic: every source with settings a controller can change, the studio's
// own (an Aurora, a blur box, media and NDI sources) and plug-ins' sources (the properties each
// plug-in marks automatable), with its settings in Inspector order and their values now.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/controller/control_host.h"
#include "json/value.h"
#include "model/sources/plugin_settings.h"
#include "model/state/model_state.h"

namespace tandra::control {

// {"items": {source id: {"id", "name", "type", "from", "loaded", "settings", ...}}}; a source of
// any other type is left out. The host is asked once for its plug-in source types, each an
// object of "type_id", "type_name", "plugin_id", "plugin_name", "plugin_version" and
// "settings_schema".
json::Value source_settings_topic_state(const ModelState* state, ControlHost& host);

// A plug-in source type the host lists, with its automatable settings.
struct PluginSourceType {
    json::Value listed;  // {"type_id", "type_name", "plugin_id", "plugin_name", ...}
    std::vector<PluginSetting> settings;
};

// The listed type of that exact id; none for a type id that names no plug-in's source (the host
// is then not asked) or that the host does not list.
std::optional<PluginSourceType> find_plugin_source_type(ControlHost& host,
                                                        std::string_view type_id);

// The source's plug-in type and settings, or why it has none: "<name>'s plugin (<id>) isn't
// running yet: its settings are known once it has loaded", "<name> isn't a plugin's source".
std::expected<PluginSourceType, std::string> plugin_source_settings(ControlHost& host,
                                                                    const Source& source);

// Adds to each plug-in source of a "sources" value whose plug-in is loaded its "settings": the
// current value of every automatable setting that holds one, by key.
void add_source_runtime(json::Value& sources, const ModelState& state, ControlHost& host);

}  // namespace tandra::control
