#include "output/engine/thread/encode_request.h"

namespace tandra::output {

EncodeSettings encode_settings_from_request(const EncodeRequest& request) {
    EncodeSettings settings;
    settings.audio_tracks = request.audio_tracks;
    settings.encoder = request.encoder;
    settings.x264 = request.x264;
    settings.fps_num = request.fps_num;
    settings.fps_den = request.fps_den;
    settings.width = request.width;
    settings.height = request.height;
    settings.kbps = request.kbps;
    settings.keyint_seconds = request.keyint_seconds;
    settings.audio_on = request.audio_on;
    settings.rungs.clear();
    settings.low_latency = false;
    settings.shed = false;
    return settings;
}

}  // namespace tandra::output
