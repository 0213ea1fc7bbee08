#pragma once
// Deciding which present device a stored identity stands for, from the identities alone, trying
// ever weaker evidence: serial number, container, endpoint id, stable id, USB port, and last the
// kind of device.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/devices/device_identity.h"

namespace tandra {

// The numbers cross into the capture, audio and C interface code.
enum class DeviceMatch : uint8_t {
    Exact = 0,       // strong evidence: pin, serial, container, endpoint id, stable id or port
    KindOnly = 1,    // the one present device of the same kind, nothing stronger
    Moved = 2,       // found by serial or container, now at another location
    Ambiguous = 3,   // several fit and nothing tells them apart
    Missing = 4,     // nothing fits
    InUse = 5,       // the device that fits is held open by another source
    FromMemory = 6,  // settled by what the device session remembers of the source
};

struct DeviceMatchOutcome {
    DeviceMatch match = DeviceMatch::Missing;
    std::optional<size_t> index;  // into the device list; none for Ambiguous and Missing

    friend bool operator==(const DeviceMatchOutcome&, const DeviceMatchOutcome&) = default;
};

// `devices` in the listing's order; `taken` holds the ids of devices other sources hold open.
DeviceMatchOutcome match_identity(const DeviceIdentity& stored,
                                  std::span<const DeviceIdentity> devices,
                                  std::span<const std::string> taken);

bool is_taken(std::span<const std::string> taken, const DeviceIdentity& device);

}  // namespace tandra
