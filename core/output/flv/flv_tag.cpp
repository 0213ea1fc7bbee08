#include "output/flv/flv_tag.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tandra::output::flv {

FlvResult flv_tag(uint8_t type, uint32_t timestamp_ms, std::span<const uint8_t> body) {
    if (body.size() > max_tag_body) {
        return std::unexpected(AVERROR_INVALIDDATA);
    }
    const auto size = static_cast<uint32_t>(body.size());
    Bytes tag;
    tag.reserve(11 + body.size() + 4);
    tag.insert(tag.end(),
               {type, static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
                static_cast<uint8_t>(size), static_cast<uint8_t>(timestamp_ms >> 16),
                static_cast<uint8_t>(timestamp_ms >> 8), static_cast<uint8_t>(timestamp_ms),
                static_cast<uint8_t>(timestamp_ms >> 24), 0, 0, 0});
    tag.insert(tag.end(), body.begin(), body.end());
    const uint32_t previous = size + 11;
    tag.insert(tag.end(),
               {static_cast<uint8_t>(previous >> 24), static_cast<uint8_t>(previous >> 16),
                static_cast<uint8_t>(previous >> 8), static_cast<uint8_t>(previous)});
    return tag;
}

FlvResult flv_audio_tag(AudioTrack track, bool sequence_header, uint32_t timestamp_ms,
                        std::span<const uint8_t> payload) {
    Bytes body;
    body.reserve(payload.size() + 8);
    const uint8_t packet_type = sequence_header ? 0 : 1;
    if (track == AudioTrack::Main) {
        body.insert(body.end(), {0xAF, packet_type});  // AAC, 44 kHz, 16-bit, stereo
    } else {
        // Sound format 9 (extended header), audio packet type 5 (multitrack); one track (0) with
        // its packet type; the FourCC; track id 1.
        body.insert(body.end(), {0x95, packet_type, 'm', 'p', '4', 'a', 1});
    }
    body.insert(body.end(), payload.begin(), payload.end());
    return flv_tag(tag_audio, timestamp_ms, body);
}

}  // namespace tandra::output::flv
