#include "webrtc/rtp/opus_payload.h"

#include <fmt/format.h>

namespace tandra::webrtc {

Result<uint32_t> opus_packet_samples(std::span<const uint8_t> packet) {
    if (packet.empty()) {
        return fail("Opus packet is empty");
    }
    const uint8_t config = packet[0] >> 3;
    uint32_t frame_samples = 0;
    if (config < 12) {  // SILK: 10, 20, 40, 60 ms
        static constexpr uint32_t sizes[] = {480, 960, 1920, 2880};
        frame_samples = sizes[config % 4];
    } else if (config < 16) {  // hybrid: 10, 20 ms
        frame_samples = config % 2 == 0 ? 480 : 960;
    } else {  // CELT: 2.5, 5, 10, 20 ms
        static constexpr uint32_t sizes[] = {120, 240, 480, 960};
        frame_samples = sizes[config % 4];
    }
    uint32_t frames = 0;
    switch (packet[0] & 0x03) {
        case 0:
            frames = 1;
            break;
        case 1:
        case 2:
            frames = 2;
            break;
        default:
            if (packet.size() < 2) {
                return fail("Opus packet of code 3 lacks its frame count byte");
            }
            frames = packet[1] & 0x3F;
            if (frames == 0) {
                return fail("Opus packet of code 3 counts no frame");
            }
            break;
    }
    const uint32_t samples = frames * frame_samples;
    if (samples > 5760) {
        return fail(fmt::format("Opus packet of {} samples is longer than 120 ms", samples));
    }
    return samples;
}

}  // namespace tandra::webrtc
