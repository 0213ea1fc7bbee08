#include "capture/device_identities/present_devices.h"

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "capture/devices/capture_identities.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_tree.h"

namespace tandra {
namespace {

class SystemDevices final : public PresentDevices {
  public:
    Result<std::vector<DeviceIdentity>> capture_devices() const override {
        return capture_identities_now();
    }
    Result<std::vector<DeviceIdentity>> audio_devices() const override {
        return fail(std::string(not_available_text));
    }
};

}  // namespace

std::shared_ptr<const PresentDevices> system_present_devices() {
    return std::make_shared<const SystemDevices>();
}

}  // namespace tandra
