#pragma once
// How an open attempt at one of a device's modes reads in the log.

#include <string>

#include "media/capture_mode.h"

namespace tandra {

// "1920x1080 @ 30 fps (NV12)"; "1280x720 @ 29.97 fps" for a mode without a format.
std::string mode_label(const CaptureMode& mode);

}  // namespace tandra
