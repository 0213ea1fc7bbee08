#include "ffi/parsed/small_records.h"

#include "json/record_io.h"

namespace tandra {

std::expected<ApplicationIdentity, json::ReadError> read_application_identity(
    const json::Value& value) {
    return json::read_value<ApplicationIdentity>(value);
}

std::expected<Asset, json::ReadError> read_asset(const json::Value& value) {
    return json::read_value<Asset>(value);
}

std::expected<Stalled, json::ReadError> read_stalled(const json::Value& value) {
    return json::read_value<Stalled>(value);
}

std::expected<std::vector<Stalled>, json::ReadError> read_stalled_list(const json::Value& value) {
    return json::read_value<std::vector<Stalled>>(value);
}

std::expected<X264Options, json::ReadError> read_x264_options(const json::Value& value) {
    return json::read_value<X264Options>(value);
}

}  // namespace tandra
