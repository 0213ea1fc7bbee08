#pragma once
// The schemas of the data each pushed event carries, as the catalog document lists them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra::control {

// The schema of the event's data; none for an event without described data.
std::optional<json::Value> event_data_schema(std::string_view event_id);

// {"type": "string", "enum": the words in order, "title"}.
json::Value titled_enum_schema(std::string_view title, const std::vector<std::string>& words);

}  // namespace tandra::control
