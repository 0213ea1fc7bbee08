#include "audio/control/system_audio_devices.h"

#include <memory>
#include <utility>
#include <vector>

#include "audio/control/audio_device_records.h"
#include "audio/devices/pipewire_host.h"

namespace tandra {

std::string system_audio_devices_text() {
    auto host = audio::make_pipewire_host();
    if (!host || !*host) {
        return "[]";
    }
    std::vector<AudioDevice> devices;
    for (const audio::AudioDevice& endpoint : (*host)->list_devices()) {
        AudioDevice device;
        device.id = endpoint.id;
        device.name = endpoint.name;
        device.input = endpoint.is_input;
        device.output = endpoint.is_output;
        device.hints.form_factor = endpoint.form_factor;
        device.hints.jack = endpoint.jack;
        device.hints.order = endpoint.endpoint_order;
        device.hints.form = endpoint.form_factor_text;
        device.hints.is_default = endpoint.is_input ? endpoint.is_default : endpoint.is_default_output;
        devices.push_back(std::move(device));
    }
    Result<std::string> text = audio_devices_text(devices);
    return text ? *text : std::string("[]");
}

}  // namespace tandra
