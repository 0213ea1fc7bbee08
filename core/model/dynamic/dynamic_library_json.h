#pragma once
// A dynamic source's library as the JSON value its "library" setting holds, and the readers of
// the library's parts from JSON values (object or array form for the records).

#include <expected>

#include "json/read_error.h"
#include "json/value.h"
#include "model/automation/picture_library.h"

namespace tandra {

// "items" and "on_air_change" always, "fallback" and "changes_by" only when set.
json::Value library_to_json(const dynamic::Library& library);

std::expected<dynamic::Library, json::ReadError> read_library_from_json(const json::Value& value);
std::expected<dynamic::Item, json::ReadError> read_item_from_json(const json::Value& value);
std::expected<Match, json::ReadError> read_match_from_json(const json::Value& value);
std::expected<ChangesBy, json::ReadError> read_changes_by_from_json(const json::Value& value);
std::expected<OnAirChange, json::ReadError> read_on_air_change_from_json(
    const json::Value& value);

}  // namespace tandra
