#include "answers/parsed/small_records.h"

#include "json/record_io.h"

namespace tandra {

std::expected<Asset, json::ReadError> read_asset(const json::Value& value) {
    return json::read_value<Asset>(value);
}

}  // namespace tandra
