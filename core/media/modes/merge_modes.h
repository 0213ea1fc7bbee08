#pragma once
// Modes listed by a device, merged where they are one mode (the same size and format) and sorted
// most pixels first, then fastest, then by format preference.

#include <vector>

#include "media/capture_mode.h"

namespace tandra {

std::vector<CaptureMode> merge_modes(const std::vector<CaptureMode>& listed);

}  // namespace tandra
