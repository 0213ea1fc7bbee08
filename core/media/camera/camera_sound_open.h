#pragma once
// A camera's own sound on Linux: its microphone is a sound card of the same USB device, opened
// through ALSA beside the picture. A camera whose card failed to open once is afterwards opened
// without sound at once, for the life of the process.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "media/capture/capture_handle.h"
#include "media/capture/capture_request.h"
#include "media/devices/camera_sound.h"
#include "media/devices/capture_devices.h"

namespace tandra {

// ALSA's input, by the card's lasting name.
CaptureInput camera_sound_capture_input(const CameraSoundInput& sound);

// Starts the camera's sound for the open capture; true when it runs. `label` is the source's
// name for the log line; `log` takes the line without its line break (standard error when unset).
bool open_camera_sound(std::string_view label, CaptureHandle& handle, const CaptureDevice& device,
                       const std::filesystem::path& root = "/",
                       const std::function<void(const std::string&)>& log = {});

// A camera source's own sound: the device at `device_path`, as the device tree under `root` lists
// it, has its card read beside the open capture, and the capture's sound goes to the installed
// receiver as `source`'s. True when the card's sound runs.
bool open_camera_source_sound(std::string_view label, CaptureHandle& handle,
                              std::string_view device_path, const Uuid& source,
                              const std::filesystem::path& root = "/",
                              const std::function<void(const std::string&)>& log = {});

}  // namespace tandra
