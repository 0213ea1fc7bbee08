#include "control/topics/keyed_collections.h"

#include <string>
#include <utility>

#include "control/topics/output_topics.h"
#include "model/effects/pack_transition.h"
#include "model/sources/plugin_settings_json.h"

namespace tandra::control {

json::Value collection_items(const std::vector<CollectionEntry>& collections) {
    json::Object items;
    for (const CollectionEntry& entry : collections) {
        items.insert_or_assign(entry.key, json::Object{{"id", entry.key}, {"name", entry.name}});
    }
    return items;
}

json::Value variable_items(const std::map<std::string, std::string>& variables) {
    json::Object items;
    for (const auto& [name, value] : variables) {
        items.insert_or_assign(name, json::Object{{"value", value}});
    }
    return items;
}

json::Value clip_wall_swaps(const std::map<uint32_t, Uuid>& swaps) {
    json::Object out;
    for (const auto& [tile, source] : swaps) {
        out.insert_or_assign(std::to_string(tile), uuid_text(source));
    }
    return out;
}

json::Value destination_items(const json::Array& destinations, const json::Value* stream) {
    json::Object items;
    for (const json::Value& destination : destinations) {
        const json::Value* status = destination_live_entry(stream, destination);
        json::Object item = destination_to_json(destination);
        item.insert_or_assign(
            "live", status != nullptr && live_status_verdict(*status) == LiveVerdict::none);
        item.insert_or_assign("health", destination_health(status));
        const json::Value* id = destination.find("id");
        const std::string* id_text = id != nullptr ? id->if_string() : nullptr;
        items.insert_or_assign(id_text != nullptr ? *id_text : std::string(), std::move(item));
    }
    return items;
}

json::Value plugin_prop_properties(const std::vector<PluginSetting>& properties) {
    json::Object out;
    for (const PluginSetting& property : properties) {
        out.insert_or_assign(property.key, setting_json_schema(property));
    }
    return out;
}

json::Value plugin_setting_values(const std::vector<PluginSetting>& properties,
                                  const PropertyBag& bag) {
    json::Object out;
    for (const PluginSetting& property : properties) {
        if (std::optional<json::Value> value = setting_current_value(property, bag)) {
            out.insert_or_assign(property.key, std::move(*value));
        }
    }
    return out;
}

json::Value pack_transition_list() {
    json::Array pack;
    pack.reserve(PACK_TRANSITIONS.size());
    for (const PackTransition& entry : PACK_TRANSITIONS) {
        pack.emplace_back(json::Object{{"layers", pack_transition_fits_layer(entry.id)},
                                       {"name", std::string(entry.name)},
                                       {"word", "pack:" + std::string(entry.id)}});
    }
    return pack;
}

}  // namespace tandra::control
