#include "model/dynamic/dynamic_library_json.h"

#include "base/fatal.h"

namespace tandra {

json::Value library_to_json(const dynamic::Library& library) {
    // A library holds ids, texts, whole numbers and flags only, so writing cannot fail.
    Result<json::Value> value = json::to_document(library);
    if (!value) {
        fatal("a dynamic library could not be written: " + value.error().message);
    }
    return std::move(*value);
}

std::expected<dynamic::Library, json::ReadError> read_library_from_json(const json::Value& value) {
    return json::read_value<dynamic::Library>(value);
}

std::expected<dynamic::Item, json::ReadError> read_item_from_json(const json::Value& value) {
    return json::read_value<dynamic::Item>(value);
}

std::expected<Match, json::ReadError> read_match_from_json(const json::Value& value) {
    return json::read_value<Match>(value);
}

std::expected<ChangesBy, json::ReadError> read_changes_by_from_json(const json::Value& value) {
    return json::read_value<ChangesBy>(value);
}

std::expected<OnAirChange, json::ReadError> read_on_air_change_from_json(
    const json::Value& value) {
    return json::read_value<OnAirChange>(value);
}

}  // namespace tandra
