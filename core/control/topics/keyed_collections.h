#pragma once
// The keyed collections inside the state topics and the plug-in settings schemas: objects whose
// members are like records named by their key. Every builder takes its records in order and,
// like every object it writes, keeps the later record of a repeated key; no input gives {}.
// They only read what they are given.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "control/controller/control_host.h"
#include "json/value.h"
#include "model/records/values/property_bag.h"
#include "model/sources/plugin_settings.h"

namespace tandra::control {

// "items" of the collections topic: {"id", "name"} by collection key.
json::Value collection_items(const std::vector<CollectionEntry>& collections);

// "items" of the variables topic: {"value"} by variable name.
json::Value variable_items(const std::map<std::string, std::string>& variables);

// "swaps" of a clip wall: the source's id by tile number written in decimal, so "10" comes
// before "2".
json::Value clip_wall_swaps(const std::map<uint32_t, Uuid>& swaps);

// "items" of the destinations topic, by destination id: each destination as clients read it,
// with "live" (its status in `stream` is there and has neither stopped, failed nor been refused)
// and "health" worked out from the stream status in place of its own.
json::Value destination_items(const json::Array& destinations, const json::Value* stream);

// "properties" of a plug-in type's settings schema: each property's schema by its key.
json::Value plugin_prop_properties(const std::vector<PluginSetting>& properties);

// "settings" of a plug-in source in the sources topic: each property's current value by its
// key; a property that holds no value (a trigger) is left out.
json::Value plugin_setting_values(const std::vector<PluginSetting>& properties,
                                  const PropertyBag& bag);

// "pack" of the transitions topic: {"layers", "name", "word": "pack:" and the id} for each
// built-in pack transition, in the table's order.
json::Value pack_transition_list();

}  // namespace tandra::control
