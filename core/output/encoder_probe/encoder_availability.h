#pragma once
// The platform editor's question: which hardware H.264 encoder this computer has. The software
// encoder is always there and is not probed.

#include <cstdint>
#include <functional>

#include "json/value.h"
#include "output/encoder_probe/hardware_encoder_probe.h"

namespace tandra {

using HardwareProbe = std::function<Result<std::string>(const ProbeSize&)>;

// The size and rate a probe is made at: a side below 3 becomes 2, any other is rounded down to an
// even number (the encoders refuse odd sides); a rate below 1 becomes 1.
ProbeSize probe_size_for(int32_t width, int32_t height, int32_t fps);

// {"hardware": name or null, "hardware_error"?: why none opened, "software": "x264"}.
json::Value encoder_availability(int32_t width, int32_t height, int32_t fps,
                                 const HardwareProbe& probe);

}  // namespace tandra
