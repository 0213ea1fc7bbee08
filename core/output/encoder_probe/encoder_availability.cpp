#include "output/encoder_probe/encoder_availability.h"

#include <algorithm>

#include "output/encoder_choice/h264_probe.h"

namespace tandra {
namespace {

uint32_t probe_side(int32_t side) {
    if (side < 3) {
        return 2;
    }
    return static_cast<uint32_t>(side & ~int32_t{1});
}

}  // namespace

ProbeSize probe_size_for(int32_t width, int32_t height, int32_t fps) {
    return ProbeSize{.width = probe_side(width),
                     .height = probe_side(height),
                     .fps = static_cast<uint32_t>(std::max(fps, int32_t{1})),
                     .fps_divisor = 1};
}

Result<std::string> probe_machine_hardware(const ProbeSize& size) {
    return output::probe_hardware_h264_encoder(size.width, size.height, size.fps,
                                               size.fps_divisor);
}

json::Value encoder_availability(int32_t width, int32_t height, int32_t fps,
                                 const HardwareProbe& probe) {
    json::Object answer;
    answer.emplace("software", "x264");
    Result<std::string> hardware =
        probe ? probe(probe_size_for(width, height, fps)) : fail("no encoder probe");
    if (hardware) {
        answer.emplace("hardware", std::move(*hardware));
    } else {
        answer.emplace("hardware", nullptr);
        answer.emplace("hardware_error", std::move(hardware.error().message));
    }
    return json::Value(std::move(answer));
}

}  // namespace tandra
