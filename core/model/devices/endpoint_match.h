#pragma once
// Which listed audio endpoint a stored identity designates by the ties that name one physical
// device (its id, stable id, or serial with USB numbers), else by its name alone: the rule the
// audio device thread opens a source's device by. The outcomes are match_identity's, and
// device_status_text says why none is opened.

#include <expected>
#include <span>
#include <string>

#include "base/error.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_match.h"

namespace tandra {

// A candidate is a present device of the same class that the identity's id, stable id, or
// serial with USB numbers name; among several, the one still at the stored location. Without
// one, devices of the same class and name are found by name only (KindOnly). The index is set
// for Exact, KindOnly, Moved and InUse.
DeviceMatchOutcome match_endpoint_identity(const DeviceIdentity& wanted,
                                           std::span<const DeviceIdentity> present,
                                           std::span<const std::string> taken);

// The id of the present device the identity designates: the same device, also at another place;
// else the failure's status text.
std::expected<std::string, Error> find_endpoint_for_identity(
    const DeviceIdentity& wanted, std::span<const DeviceIdentity> present,
    std::span<const std::string> taken);

}  // namespace tandra
