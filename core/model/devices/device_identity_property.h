#pragma once
// The identity's JSON form and where a source keeps it: the opaque property "device_identity".

#include <optional>

#include "base/error.h"
#include "json/read_error.h"
#include "json/value.h"
#include "model/devices/device_identity.h"
#include "model/records/sources/source.h"

namespace tandra {

// The status a source shows when its stored identity no longer reads.
inline constexpr std::string_view invalid_identity_text =
    "Choose a device again; its saved identity is invalid";

// All twelve members, the unset optional ones as null, the USB ids as numbers.
json::Value identity_to_json(const DeviceIdentity& identity);

// An object read by keys or an array read by position; every member may be missing.
std::expected<DeviceIdentity, json::ReadError> read_device_identity(const json::Value& value);
// The same from JSON text, where a member given twice is refused as well.
std::expected<DeviceIdentity, json::ReadError> read_device_identity_text(std::string_view text);

// The identity under the source's "device_identity": none when the source has no such property;
// `invalid_identity_text` when it is not opaque or does not read. The property is never changed.
Result<std::optional<DeviceIdentity>> source_device_identity(const Source& source);

}  // namespace tandra
