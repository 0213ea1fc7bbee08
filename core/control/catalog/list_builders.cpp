#include "control/catalog/list_builders.h"

#include <algorithm>

#include "base/hex_bytes.h"
#include "base/unicode.h"
#include "control/catalog/param_schemas.h"
#include "control/catalog/result_schemas.h"
#include "control/catalog/scopes.h"

namespace tandra::control {

json::Array catalog_action_entries(const std::vector<MethodEntry>& entries) {
    json::Array out;
    out.reserve(entries.size());
    for (const MethodEntry& entry : entries) {
        json::Value document = method_entry_to_json(entry);
        json::Object& members = *document.if_object();
        members["params_schema"] = method_params_schema(entry.params);
        if (entry.state) {
            (*members["state"].if_object())["schema"] = state_shape_schema(*entry.state);
        }
        std::optional<json::Value> result = result_schema_of(entry.id);
        members["result_schema"] = result ? std::move(*result) : json::Value(json::Object{});
        std::optional<std::string_view> scope = scope_of_method(entry.id);
        members["scope"] = scope ? json::Value(*scope) : json::Value();
        out.push_back(std::move(document));
    }
    return out;
}

std::optional<MethodEntry> find_record_by_key(std::vector<MethodEntry> entries,
                                              std::string_view id) {
    for (MethodEntry& entry : entries) {
        if (entry.id == id) {
            return std::move(entry);
        }
    }
    return std::nullopt;
}

std::vector<std::string> required_param_names(const std::vector<ParamSpec>& params) {
    std::vector<std::string> names;
    for (const ParamSpec& spec : params) {
        if (spec.required) {
            names.emplace_back(spec.name);
        }
    }
    return names;
}

std::vector<std::string> known_scopes(const std::vector<std::string>& texts) {
    const std::vector<std::string> scopes = all_scopes();
    std::vector<std::string> out;
    for (const std::string& text : texts) {
        if (std::find(scopes.begin(), scopes.end(), text) != scopes.end()) {
            out.push_back(text);
        }
    }
    return out;
}

std::vector<std::string> topics_without_activity(const std::vector<std::string>& topics) {
    std::vector<std::string> out;
    for (const std::string& topic : topics) {
        if (topic != "activity") {
            out.push_back(topic);
        }
    }
    return out;
}

std::vector<std::string> offered_subprotocols(const std::vector<std::string>& header_values) {
    std::vector<std::string> out;
    for (const std::string& value : header_values) {
        if (!std::all_of(value.begin(), value.end(),
                         [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); })) {
            continue;
        }
        size_t start = 0;
        while (true) {
            const size_t comma = value.find(',', start);
            const std::string_view piece = std::string_view(value).substr(
                start, comma == std::string::npos ? std::string::npos : comma - start);
            out.emplace_back(trim_white_space(piece));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    return out;
}

std::string hex_text(std::span<const uint8_t> bytes) {
    return hex_lower(bytes);
}

json::Array chat_rows_with_alt(const json::Array& rows, ChatAltFlags& alt) {
    std::vector<bool> kept;
    kept.reserve(rows.size());
    {
        std::lock_guard lock(alt.mutex);
        for (const json::Value& row : rows) {
            uint64_t number = 0;
            if (const json::Value* eid = row.is_object() ? row.find("eid") : nullptr) {
                if (const auto* whole = std::get_if<uint64_t>(&eid->data)) {
                    number = *whole;
                }
            }
            const auto found = alt.flags.find(number);
            kept.push_back(found != alt.flags.end() && found->second);
        }
    }
    json::Array out;
    out.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        json::Value copy = rows[i];
        if (json::Object* members = copy.if_object()) {
            members->insert_or_assign("_alt", json::Value(static_cast<bool>(kept[i])));
        }
        out.push_back(std::move(copy));
    }
    return out;
}

json::Value event_descriptor_to_json_value(const EventEntry& event) {
    return json::Object{{"id", event.id},
                        {"name", event.name},
                        {"description", event.description},
                        {"topic", event.topic}};
}

json::Value destination_to_json_value(const DestinationRecord& destination) {
    json::Object out{
        {"id", destination.id}, {"name", destination.name}, {"kind", destination.kind}};
    if (destination.platform) {
        out.emplace("platform", *destination.platform);
    }
    if (destination.protocol) {
        out.emplace("protocol", *destination.protocol);
    }
    if (destination.layers) {
        out.emplace("layers", *destination.layers);
    }
    out.emplace("audio_mix",
                destination.audio_mix ? json::Value(*destination.audio_mix) : json::Value());
    out.emplace("selected", destination.selected);
    out.emplace("live", destination.live);
    return out;
}

}  // namespace tandra::control
