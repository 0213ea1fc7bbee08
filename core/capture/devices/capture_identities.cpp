#include "capture/devices/capture_identities.h"

#include "media/capture_device_choice.h"
#include "media/devices/device_list_cache.h"

namespace tandra {

std::vector<DeviceIdentity> capture_identities(const std::vector<CaptureDevice>& devices) {
    std::vector<DeviceIdentity> identities;
    identities.reserve(devices.size());
    for (const CaptureDevice& device : devices) {
        identities.push_back(capture_device_identity(device));
    }
    return identities;
}

std::vector<DeviceIdentity> capture_identities_now() {
    return capture_identities(capture_devices_now());
}

}  // namespace tandra
