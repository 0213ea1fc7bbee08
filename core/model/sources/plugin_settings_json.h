#pragma once
// What controllers are shown of a plug-in setting: a JSON-Schema fragment of the values it
// accepts (the remote-control server publishes one per setting key) and a description with its
// display name, whether it is offered and its current value (the remote-control state of a
// source and the C interface). Built on demand; their members come out in byte order of names.

#include "json/value.h"
#include "model/sources/plugin_settings.h"

namespace tandra {

json::Value setting_json_schema(const PluginSetting& setting);

json::Value describe_setting(const PluginSetting& setting, const PropertyBag& bag);

}  // namespace tandra
