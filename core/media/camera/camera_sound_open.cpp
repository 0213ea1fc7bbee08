#include "media/camera/camera_sound_open.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "media/capture/sound_input.h"
#include "media/capture/source_sound_board.h"

namespace tandra {

CaptureInput camera_sound_capture_input(const CameraSoundInput& sound) {
    return CaptureInput{"alsa", sound.alsa_name};
}

bool open_camera_sound(std::string_view label, CaptureHandle& handle, const CaptureDevice& device,
                       const std::filesystem::path& root,
                       const std::function<void(const std::string&)>& log) {
    if (known_without_sound(device.path)) {
        return false;
    }
    const std::optional<CameraSoundInput> sound = camera_sound_input(device, root);
    if (!sound) {
        return false;  // no microphone of its own: nothing to remember, the tree says so each time
    }
    const std::optional<std::string> failed =
        add_sound_input(handle, camera_sound_capture_input(*sound));
    if (!failed) {
        return true;
    }
    if (remember_without_sound(device.path)) {
        const std::string line = "capture: \"" + std::string(label) +
                                 "\" has no sound of its own (" + *failed +
                                 "); its Automatic sound is paired with an audio input instead";
        if (log) {
            log(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    return false;
}

bool open_camera_source_sound(std::string_view label, CaptureHandle& handle,
                              std::string_view device_path, const Uuid& source,
                              const std::filesystem::path& root,
                              const std::function<void(const std::string&)>& log) {
    const std::vector<CaptureDevice> listed = list_capture_devices(root);
    const auto device = std::ranges::find(listed, device_path, &CaptureDevice::path);
    if (device == listed.end()) {
        return false;
    }
    // In place before the card's first block.
    route_capture_sound(handle, source);
    return open_camera_sound(label, handle, *device, root, log);
}

}  // namespace tandra
