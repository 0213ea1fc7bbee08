#pragma once
// The self-description "catalog.list" answers: the request methods with their help, schemas and
// scopes, the events with their data schemas, the state topics' schema, the protocol's error
// codes and the settings schemas of effects and sources. Built afresh on each call from the
// program's tables; the server fills "plugin_settings" before answering.

#include <array>
#include <cstdint>
#include <string_view>

#include "json/value.h"

namespace tandra::control {

inline constexpr int catalog_document_version = 24;
inline constexpr std::string_view catalog_protocol = "tandra/1";

struct ErrorEntry {
    std::string_view name;
    int32_t code;
    std::string_view description;
};

inline constexpr size_t error_count = 15;
extern const std::array<ErrorEntry, error_count> ERROR_TABLE;

// One object per catalog method: its listing form with "params_schema", "result_schema",
// "scope" and, inside "state", the state value's "schema".
json::Array action_documents();
// One object per event: its listing form with "data_schema".
json::Array event_documents();
// {"code", "description", "name"} per row.
json::Array error_documents();

json::Value catalog_document();

}  // namespace tandra::control
