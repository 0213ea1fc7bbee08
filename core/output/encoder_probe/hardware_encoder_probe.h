#pragma once
// Which hardware H.264 encoder opens on this computer: each of Automatic's hardware encoders is
// opened for a real session at the asked size and rate, in Automatic's order, and closed again.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tandra {

inline constexpr std::array<std::string_view, 3> automatic_hardware_encoders{
    "h264_nvenc", "h264_amf", "h264_qsv"};

struct ProbeSize {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    uint32_t fps_divisor = 1;
};

// The name of the first encoder that opened, or one text naming why each did not
// ("h264_nvenc: ...; h264_amf: ...").
Result<std::string> probe_hardware_encoder(const ProbeSize& size);

// Opens one encoder by name; nothing on success, else why it did not open.
Result<void> open_hardware_encoder(std::string_view name, const ProbeSize& size);

}  // namespace tandra
