#pragma once
// The device thread "tandra-audio-devices": opens one input stream per device input it is told
// about, hands each stream's ring (or why there is none) to the ring registry, and closes the
// streams no longer wanted.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "audio/devices/device_host.h"
#include "audio/application/identity.h"
#include "base/channel.h"

namespace tandra::audio {

struct DeviceInputOrder {
    std::string id;
    std::string name;
    std::variant<std::string, DeviceIdentity> reference;  // a text, or the identity to open
    uint64_t generation = 0;
};

struct SetMonitorDevice {
    uint32_t bus = 0;  // 0 to 3
    std::optional<std::string> device;
};
struct DeviceInputs {
    std::vector<DeviceInputOrder> orders;
};
struct DefaultDevicesChanged {
    bool input = false;
    bool output = false;
};
using DeviceCommand = std::variant<SetMonitorDevice, DeviceInputs, DefaultDevicesChanged>;

// The last error of each monitor bus's output device, behind the lock "error".
struct MonitorErrors {
    std::mutex mutex;
    std::array<std::optional<std::string>, 4> texts;
};

// The thread's body; returns when the channel is empty and disconnected, closing its streams.
void run_device_thread(Receiver<DeviceCommand> commands, std::shared_ptr<AudioShared> shared,
                       std::shared_ptr<MonitorErrors> errors, std::shared_ptr<RingRegistry> rings,
                       std::shared_ptr<DeviceHost> host);

}  // namespace tandra::audio
