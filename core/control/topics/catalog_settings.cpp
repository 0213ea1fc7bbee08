#include "control/topics/catalog_settings.h"

#include <string>
#include <utility>

#include "control/schema/setting_values.h"
#include "control/schema/source_settings.h"
#include "control/schema/state_schema.h"
#include "control/topics/keyed_collections.h"
#include "model/sources/plugin_settings.h"

namespace tandra::control {
namespace {

std::string listed_text(const json::Value& holder, std::string_view key) {
    const json::Value* value = holder.find(key);
    return value != nullptr && value->if_string() != nullptr ? *value->if_string() : std::string();
}

}  // namespace

json::Value plugin_source_type_schemas(ControlHost& host) {
    json::Object schemas;
    for (const json::Value& kind : host.plugin_source_kinds()) {
        const std::string type_id = listed_text(kind, "type_id");
        if (!split_plugin_type_id(type_id) || schemas.contains(type_id)) {
            continue;
        }
        const json::Value* schema = kind.find("settings_schema");
        schemas.emplace(
            type_id,
            json::Object{
                {"title", listed_text(kind, "type_name")},
                {"type", "object"},
                {"properties", plugin_prop_properties(parse_plugin_settings_schema(
                                   schema != nullptr ? *schema : json::Value()))},
                {"additionalProperties", false},
                {"x-plugin", json::Object{{"id", listed_text(kind, "plugin_id")},
                                          {"name", listed_text(kind, "plugin_name")},
                                          {"version", listed_text(kind, "plugin_version")}}}});
    }
    return schemas;
}

void add_catalog_settings(json::Object& document) {
    document.insert_or_assign("filter_settings", filter_settings_schemas());
    document.insert_or_assign("source_settings", source_settings_catalog_json());
    document.insert_or_assign("plugin_settings", json::Object{});
    document.insert_or_assign("topics", state_schema());
}

json::Value catalog_list_answer(json::Value document, ControlHost& host) {
    if (json::Object* members = document.if_object()) {
        members->insert_or_assign("plugin_settings", plugin_source_type_schemas(host));
    }
    return document;
}

}  // namespace tandra::control
