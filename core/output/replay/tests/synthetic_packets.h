#pragma once
// Small packets with chosen times, sizes and flags, and a buffer of one video and one sound
// stream, for the buffer's rules.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <vector>

#include "output/replay/replay_buffer.h"

namespace tandra::output::replay_test {

inline constexpr uint64_t video_stream = 0;
inline constexpr uint64_t sound_stream = 1;

inline PacketPtr packet_of(int64_t pts, int64_t duration, int size, bool key = false) {
    PacketPtr packet(av_packet_alloc());
    av_new_packet(packet.get(), size);
    packet->pts = pts;
    packet->dts = pts;
    packet->duration = duration;
    if (key) {
        packet->flags |= AV_PKT_FLAG_KEY;
    }
    return packet;
}

inline std::vector<ReplayStream> video_and_sound() {
    std::vector<ReplayStream> streams;
    streams.push_back(ReplayStream{true, CodecParametersPtr(avcodec_parameters_alloc()), 1, 30});
    streams.push_back(
        ReplayStream{false, CodecParametersPtr(avcodec_parameters_alloc()), 1, 48000});
    return streams;
}

// Video frame `frame` at 30 frames a second, one frame long.
inline void push_video(ReplayBuffer& buffer, int64_t frame, bool key, int size = 100) {
    buffer.push(packet_of(frame, 1, size, key), video_stream, 1, 30);
}

// A sound packet of 1024 samples at 48 kHz starting at `sample`.
inline void push_sound(ReplayBuffer& buffer, int64_t sample, int size = 10) {
    buffer.push(packet_of(sample, 1024, size), sound_stream, 1, 48000);
}

inline size_t count_video(const ReplayBuffer& buffer) {
    size_t n = 0;
    for (const ReplayPacket& held : buffer.packets()) {
        n += held.video ? 1 : 0;
    }
    return n;
}

}  // namespace tandra::output::replay_test
