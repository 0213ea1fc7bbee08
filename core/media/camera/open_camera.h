#pragma once
// Opening a Video4Linux camera through its device gate: the device looked up in the device
// tree, its modes from the cache, the attempts in the order the canvas and the request ask for.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "media/devices/capture_devices.h"
#include "media/gate/device_gate.h"
#include "media/modes/mode_choice.h"

namespace tandra {

struct CameraCanvas {
    double rate = 30;
    uint32_t width = 0;  // 0 turns the canvas rules off
    uint32_t height = 0;
};

// The services of the gate for one device on this system, the device tree under `root`.
GateServices camera_gate_services(const CaptureDevice& device, const WantedMode& request,
                                  const CameraCanvas& canvas,
                                  std::filesystem::path root = "/");

// With `with_sound`, the camera's own sound card is read beside its picture once it opened.
GateResult open_camera(std::string_view label, const CaptureDevice& device,
                       const WantedMode& request, const CameraCanvas& canvas,
                       const CancelFlag& stop, bool with_sound = false);

}  // namespace tandra
