#include "output/encode_setup/webrtc_encode.h"

namespace tandra::output {

EncodeSettings webrtc_encode_settings(EncodeSettings settings) {
    settings.low_latency = true;
    settings.x264.bframes = 0;
    settings.x264.profile = "main";
    return settings;
}

}  // namespace tandra::output
