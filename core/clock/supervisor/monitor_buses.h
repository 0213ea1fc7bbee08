#pragma once
// The four monitor buses: each an output device, a volume and two switches. A bus sends sound
// only while one of its switches is on.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace tandra {

inline constexpr uint32_t monitor_bus_count = 4;

struct MonitorBus {
    std::optional<std::string> device;
    float volume = 1;
    bool first_switch = false;
    bool second_switch = false;
};

namespace bus_devices {
struct Unchanged {};
struct None {};
struct Named {
    std::string name;
};
}  // namespace bus_devices
using BusDevice = std::variant<bus_devices::Unchanged, bus_devices::None, bus_devices::Named>;

// A name that is not UTF-8 counts as none.
BusDevice bus_device_from_name(const char* name);

class MonitorBuses {
  public:
    struct Services {
        // The device the engine sends the bus to (none: silent) and the bus's volume.
        std::function<void(uint32_t bus, const std::optional<std::string>& device, float volume)>
            tell_engine;
        std::function<void()> post_audio_settings_changed;
    };
    explicit MonitorBuses(Services services) : services_(std::move(services)) {}

    // False, changing nothing, for a bus outside 1 to 4 or a volume outside 0 to 1 (NaN too).
    bool set_monitor_bus(uint32_t bus, const BusDevice& device, std::optional<float> volume);
    bool set_switches(uint32_t bus, bool first, bool second);
    std::optional<MonitorBus> bus(uint32_t bus) const;

  private:
    void publish(uint32_t bus, const MonitorBus& slot);

    Services services_;
    mutable std::mutex mutex_;  // "monitor"
    std::array<MonitorBus, monitor_bus_count> buses_{};
};

}  // namespace tandra
