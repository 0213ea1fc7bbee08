#pragma once
// The encode part of a recording or replay request, and the settings an encode is started with
// for it: such an encode has no lower qualities, no low-latency tuning and nothing to shed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/encode_setup/encode_settings.h"
#include "output/x264/x264_options.h"

namespace tandra::output {

struct EncodeRequest {
    std::vector<uint64_t> audio_tracks;
    std::optional<std::string> encoder;  // none: Automatic
    X264Options x264;
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t kbps = 0;
    uint32_t keyint_seconds = 2;
    bool audio_on = true;
};

EncodeSettings encode_settings_from_request(const EncodeRequest& request);

}  // namespace tandra::output
