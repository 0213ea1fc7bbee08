#include "model/devices/device_identity_property.h"

#include "base/fatal.h"

namespace tandra {

json::Value identity_to_json(const DeviceIdentity& identity) {
    Result<json::Value> value = json::to_document(identity);
    if (!value) {
        fatal("an identity has no nesting to exceed: " + value.error().message);
    }
    return std::move(*value);
}

std::expected<DeviceIdentity, json::ReadError> read_device_identity(const json::Value& value) {
    return json::read_value<DeviceIdentity>(value);
}

std::expected<DeviceIdentity, json::ReadError> read_device_identity_text(std::string_view text) {
    return json::read_text<DeviceIdentity>(text);
}

Result<std::optional<DeviceIdentity>> source_device_identity(const Source& source) {
    const Value* stored = find_property(source.props, "device_identity");
    if (stored == nullptr) {
        return std::nullopt;
    }
    const PropertyOpaque* opaque = value_if<ValueKind::opaque>(*stored);
    if (opaque == nullptr) {
        return fail(std::string(invalid_identity_text));
    }
    std::expected<DeviceIdentity, json::ReadError> identity = read_device_identity(opaque->value);
    if (!identity) {
        return fail(std::string(invalid_identity_text));
    }
    return std::optional(std::move(*identity));
}

}  // namespace tandra
