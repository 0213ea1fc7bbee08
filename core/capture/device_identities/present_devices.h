#pragma once
// The capture and audio devices present now, as the identities by which sources find them again.
// Each identity's class is the kind word of the sources that can use it: "video" for capture
// devices, "audio_input" or "audio_output" for audio endpoints. Listing is slow, so a caller
// lists each kind at most once per request. Tests put a fixed list in the core's place.

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "model/devices/device_identity.h"

namespace tandra {

class PresentDevices {
  public:
    virtual ~PresentDevices() = default;
    virtual Result<std::vector<DeviceIdentity>> capture_devices() const = 0;
    // Inputs and outputs together.
    virtual Result<std::vector<DeviceIdentity>> audio_devices() const = 0;
};

// This system's devices. Capture devices are the Video4Linux devices of the device tree; audio
// endpoints are not listed here (that listing fails with not_available_text), so sources of
// sound are tied to no present device through this list.
std::shared_ptr<const PresentDevices> system_present_devices();

}  // namespace tandra
