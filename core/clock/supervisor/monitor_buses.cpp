#include "clock/supervisor/monitor_buses.h"

#include <string_view>

#include "base/unicode.h"

namespace tandra {

BusDevice bus_device_from_name(const char* name) {
    if (name == nullptr || !is_valid_utf8(name)) {
        return bus_devices::None{};
    }
    return bus_devices::Named{name};
}

bool MonitorBuses::set_monitor_bus(uint32_t bus, const BusDevice& device,
                                   std::optional<float> volume) {
    if (bus < 1 || bus > monitor_bus_count) {
        return false;
    }
    if (volume && !(*volume >= 0 && *volume <= 1)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    MonitorBus& slot = buses_[bus - 1];
    if (std::holds_alternative<bus_devices::None>(device)) {
        slot.device.reset();
    } else if (const auto* named = std::get_if<bus_devices::Named>(&device)) {
        slot.device = named->name;
    }
    if (volume) {
        slot.volume = *volume;
    }
    publish(bus, slot);
    return true;
}

bool MonitorBuses::set_switches(uint32_t bus, bool first, bool second) {
    if (bus < 1 || bus > monitor_bus_count) {
        return false;
    }
    std::lock_guard lock(mutex_);
    MonitorBus& slot = buses_[bus - 1];
    slot.first_switch = first;
    slot.second_switch = second;
    publish(bus, slot);
    return true;
}

std::optional<MonitorBus> MonitorBuses::bus(uint32_t bus) const {
    if (bus < 1 || bus > monitor_bus_count) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    return buses_[bus - 1];
}

void MonitorBuses::publish(uint32_t bus, const MonitorBus& slot) {
    const bool sends = slot.first_switch || slot.second_switch;
    services_.tell_engine(bus, sends ? slot.device : std::nullopt, slot.volume);
    services_.post_audio_settings_changed();
}

}  // namespace tandra
