#pragma once
// What a replay buffer holds: its streams (video or not, a copy of the encoder's codec parameters,
// the time base) and its packets, each an FFmpeg packet owning one reference to its payload with
// the stream it belongs to, the time base of its times and its span in seconds.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "output/sink/packet/encoded_packet.h"
#include "output/x264/x264_codec_parameters.h"

struct AVPacket;

namespace tandra::output {

struct ReplayStream {
    bool video = false;  // every stream that is not video (the sound tracks) is treated alike
    CodecParametersPtr parameters;
    int32_t time_base_num = 1;
    int32_t time_base_den = 1;  // a video stream's is one tick per frame
};

struct ReplayPacket {
    PacketPtr packet;
    uint64_t stream_index = 0;  // position in the buffer's stream list
    int32_t time_base_num = 1;  // exactly as the packet came (the denominator unclamped)
    int32_t time_base_den = 1;
    double start = 0;  // seconds
    double end = 0;
    bool video = false;
    bool keyframe = false;  // a video packet flagged as a keyframe
};

// Seconds of `ticks`: ticks × num ÷ max(den, 1), in double precision.
double ticks_to_seconds(int64_t ticks, int32_t num, int32_t den);

// A new packet holding a new reference to the same payload, or a private copy of the payload
// when `own_payload` is set; the other fields copied. FFmpeg's text when it has no memory.
std::expected<ReplayPacket, std::string> copy_replay_packet(const ReplayPacket& packet,
                                                            bool own_payload);

// The streams with new copies of their codec parameters.
std::expected<ReplayStream, std::string> copy_replay_stream(const ReplayStream& stream);

}  // namespace tandra::output
