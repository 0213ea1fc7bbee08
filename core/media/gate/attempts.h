#pragma once
// Open attempts at a device's modes: when two are the same, and how one reads in the log.

#include <string>

#include "media/capture_mode.h"

namespace tandra {

// The same size, format and rate (a NaN rate equals nothing) and the same kind of rates.
bool same_attempt(const CaptureMode& a, const CaptureMode& b);

// "1920x1080 @ 30 fps (NV12)"; "1280x720 @ 29.97 fps" for a mode without a format.
std::string mode_label(const CaptureMode& mode);

}  // namespace tandra
