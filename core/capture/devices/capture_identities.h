#pragma once
// The identities of the video capture devices present now, by which camera sources find theirs.

#include <vector>

#include "media/devices/capture_devices.h"
#include "model/devices/device_identity.h"

namespace tandra {

std::vector<DeviceIdentity> capture_identities(const std::vector<CaptureDevice>& devices);

// This system's devices, through the listing reused for half a second.
std::vector<DeviceIdentity> capture_identities_now();

}  // namespace tandra
