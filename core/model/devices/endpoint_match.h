#pragma once
// Which listed device a stored identity designates, and the texts that say why none does.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "audio/application/identity.h"
#include "base/error.h"

namespace tandra::audio {

enum class DeviceMatch : uint8_t {
    Same = 0,        // the single candidate, at the same place or where a place is unknown
    NameOnly = 1,    // nothing but the name ties a device to the identity
    MovedPlace = 2,  // the same device, plugged in elsewhere
    Several = 3,
    None = 4,
    Taken = 5,  // the single candidate is held by another source
};

struct DeviceMatchResult {
    DeviceMatch outcome = DeviceMatch::None;
    size_t index = 0;  // meaningful for Same, NameOnly, MovedPlace and Taken
};

// A candidate is a present device of the same class that the identity's id, stable id, or
// serial with USB numbers name; without one, devices of the same class and name are found by
// name only.
DeviceMatchResult match_device_identity(const DeviceIdentity& wanted,
                                        const std::vector<DeviceIdentity>& present,
                                        const std::vector<std::string>& taken);

std::string reconnect_failure_text(DeviceMatch outcome, const DeviceIdentity& identity);

// The id of the present device the identity designates: the same device, also at another place.
std::expected<std::string, Error> find_audio_device_for_identity(
    const DeviceIdentity& wanted, const std::vector<DeviceIdentity>& present,
    const std::vector<std::string>& taken);

}  // namespace tandra::audio
