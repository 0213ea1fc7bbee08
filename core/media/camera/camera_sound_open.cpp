#include "media/camera/camera_sound_open.h"

#include <cstdio>

#include "media/capture/sound_input.h"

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

}  // namespace tandra
