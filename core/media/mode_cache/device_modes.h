#pragma once
// A capture device's modes, from the process-wide cache or listed now on a
// "tandra-capture-modes" thread that holds the device's slot while it lists. A caller waits at
// most about 5 seconds and looks at its stop flag every 50 ms.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "media/capture_mode.h"
#include "media/slots/cancel_flag.h"

namespace tandra {

// Lists one device's modes; runs on the listing thread.
using ModeLister = std::function<std::vector<CaptureMode>(const std::string& path)>;

// Empty when the modes are not known; only non-empty listings are kept.
std::vector<CaptureMode> modes_for_device(
    std::string_view path, const CancelFlag& stop, const ModeLister& lister,
    std::chrono::milliseconds limit = std::chrono::seconds(5));

// The Video4Linux device's modes.
std::vector<CaptureMode> modes_for_device(std::string_view path, const CancelFlag& stop);

void forget_device_modes(std::string_view path);

// The modes Video4Linux reports for the device: its formats, their sizes and frame intervals.
std::vector<CaptureMode> list_v4l2_modes(const std::string& path);

}  // namespace tandra
