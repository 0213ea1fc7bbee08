#pragma once
// The settings of an encode that feeds a WebRTC (WHIP) publication. WebRTC sends pictures in
// the order they are taken and offers H.264 Main profile, so whatever the user's software-encoder
// options say, such an encode has no B-frames (low-latency tuning) and the Main profile.

#include "output/encode_setup/encode_settings.h"

namespace tandra::output {

EncodeSettings webrtc_encode_settings(EncodeSettings settings);

}  // namespace tandra::output
