#pragma once
// The platform editor's question: which hardware H.264 encoder this computer has. The software
// encoder is always there and is not probed.

#include <cstdint>
#include <functional>
#include <string>

#include "base/error.h"
#include "json/value.h"

namespace tandra {

struct ProbeSize {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    uint32_t fps_divisor = 1;
};

using HardwareProbe = std::function<Result<std::string>(const ProbeSize&)>;

// The size and rate a probe is made at: a side below 3 becomes 2, any other is rounded down to an
// even number (the encoders refuse odd sides); a rate below 1 becomes 1.
ProbeSize probe_size_for(int32_t width, int32_t height, int32_t fps);

// The encoder choice's hardware probe on this machine's cards, at the size.
Result<std::string> probe_machine_hardware(const ProbeSize& size);

// {"hardware": name or null, "hardware_error"?: why none opened, "software": "x264"}.
json::Value encoder_availability(int32_t width, int32_t height, int32_t fps,
                                 const HardwareProbe& probe);

}  // namespace tandra
