#include "model/devices/device_candidates.h"

namespace tandra {

bool is_pairable_input(const DeviceIdentity& device) {
    return device.device_class == "audio_input" &&
           !(device.instance && device.instance->starts_with("monitor:"));
}

bool in_camera_container(const DeviceIdentity& device, std::string_view camera_container) {
    return normalize_id_text(camera_container, device.container);
}

bool named_like_camera(const DeviceIdentity& device, const DeviceIdentity& camera) {
    const std::string_view needle =
        camera.model && !camera.model->empty() ? std::string_view(*camera.model) : camera.name;
    return name_contains_word(device.name, needle) || name_contains_word(device.name, camera.name);
}

}  // namespace tandra
