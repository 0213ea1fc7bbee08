#include "audio/devices/device_reference.h"

#include "base/unicode.h"

namespace tandra::audio {

AudioDevice listed_audio_device(std::string id, const DeviceDescription* description, bool capture,
                                const std::optional<std::string>& default_input_id) {
    const bool monitor = id.ends_with(".monitor");
    std::string name = description != nullptr ? description->name : id;
    AudioDeviceIdentity built =
        build_audio_device_identity(id, name, description, capture && !monitor);
    if (monitor) {
        built.identity.instance = "monitor:" + built.identity.instance.value_or("");
    }
    AudioDevice device;
    device.is_default = capture && default_input_id && *default_input_id == id;
    device.id = std::move(id);
    device.name = std::move(name);
    device.identity = std::move(built.identity);
    device.jack = std::move(built.jack);
    device.form_factor_text = std::move(built.form_factor_text);
    device.form_factor = built.form_factor;
    device.endpoint_order = built.endpoint_order;
    device.is_input = capture;
    device.is_output = !capture;
    return device;
}

std::expected<std::optional<std::string>, Error> resolve_audio_device_reference(
    const std::vector<AudioDevice>& devices, std::string_view reference, bool inputs_only) {
    if (reference.empty()) {
        return std::nullopt;
    }
    for (const AudioDevice& device : devices) {
        if (device.id == reference) {
            return device.id;
        }
    }
    std::vector<const AudioDevice*> matches =
        select_matching_audio_devices(devices, inputs_only, to_lower(reference));
    if (matches.empty()) {
        return std::nullopt;
    }
    if (matches.size() > 1) {
        return fail("Two identical " + std::string(reference) + " are connected; pick one");
    }
    return matches.front()->id;
}

std::string audio_input_label(const std::string& device,
                              const std::map<std::string, std::string>& names) {
    if (device.empty()) {
        return "the default input";
    }
    if (auto found = names.find(device); found != names.end()) {
        return found->second;
    }
    const size_t colon = device.find(':');
    return colon == std::string::npos ? device : device.substr(colon + 1);
}

std::optional<std::string> default_input_device_id(DeviceHost& host) {
    return host.default_input_id();
}

std::optional<std::string> default_output_device_id(DeviceHost& host) {
    return host.default_output_id();
}

std::expected<DesktopAudioOutput, Error> desktop_audio_output(DeviceHost& host) {
    std::optional<std::string> id = default_output_device_id(host);
    if (!id) {
        return fail("no default output device");
    }
    return DesktopAudioOutput{*id, *id};
}

}  // namespace tandra::audio
