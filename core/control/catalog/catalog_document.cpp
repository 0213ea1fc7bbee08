#include "control/catalog/catalog_document.h"

#include <optional>

#include "control/catalog/list_builders.h"
#include "control/catalog/method_entry.h"
#include "control/controller/event_table.h"
#include "control/schema/event_schemas.h"
#include "control/topics/catalog_settings.h"

namespace tandra::control {

const std::array<ErrorEntry, error_count> ERROR_TABLE = {{
    {"parse_error", -32700, "The message isn't JSON."},
    {"invalid_request", -32600, "Not a JSON-RPC 2.0 request, or too many requests at once."},
    {"method_not_found", -32601, "No such method."},
    {"invalid_params", -32602,
     "A parameter is missing, unknown, of the wrong type or out of range. The message names it."},
    {"internal", -32603, "Something went wrong inside Studio."},
    {"unauthorized", -32001, "Not authorized: no pairing yet, or a wrong pairing code."},
    {"unknown_action", -32010, "No action with that id."},
    {"not_found", -32011,
     "The scene, layer, source, effect, automation, collection or destination named doesn't "
     "exist."},
    {"confirm_required", -32012, "A destructive action without its confirmation."},
    {"rate_limited", -32013,
     "Too many of these too fast. data.retry_after_ms says when to try again."},
    {"failed", -32014, "Studio tried and it didn't work. The message says why."},
    {"unavailable", -32015,
     "Not possible right now: no collection open, the GPU still starting, or a feature this "
     "computer doesn't have."},
    {"rejected", -32016,
     "The scene model refused the change. data has its reason and the index of the refused "
     "command."},
    {"unknown_topic", -32017, "No such state topic."},
    {"forbidden", -32018,
     "This paired device isn't allowed to do that. Studio chooses what each device may do in "
     "Settings \u203a Remote control; data.scope names what it needs."},
}};

json::Array action_documents() {
    return catalog_action_entries(method_catalog());
}

json::Array event_documents() {
    json::Array out;
    out.reserve(event_count);
    for (const EventEntry& entry : EVENT_TABLE) {
        json::Value document = event_descriptor_to_json_value(entry);
        std::optional<json::Value> data = event_data_schema(entry.id);
        (*document.if_object())["data_schema"] =
            data ? std::move(*data) : json::Value(json::Object{});
        out.push_back(std::move(document));
    }
    return out;
}

json::Array error_documents() {
    json::Array out;
    out.reserve(error_count);
    for (const ErrorEntry& entry : ERROR_TABLE) {
        out.push_back(json::Object{
            {"code", entry.code}, {"name", entry.name}, {"description", entry.description}});
    }
    return out;
}

json::Value catalog_document() {
    json::Object document{{"version", catalog_document_version}, {"protocol", catalog_protocol}};
    document["actions"] = action_documents();
    document["events"] = event_documents();
    document["errors"] = error_documents();
    add_catalog_settings(document);
    return document;
}

}  // namespace tandra::control
