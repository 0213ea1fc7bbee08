#pragma once
// A few seconds of a real program, encoded once per form with FFmpeg's encoders: a colour pattern
// that moves each picture (libx264, 320x240 at 30 pictures a second, a key picture every second)
// and a 1 kHz tone (AAC, 48 kHz stereo), its packets in time order.

#include <cstdint>
#include <memory>
#include <vector>

#include "output/stream/connection/stream_connection.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace tandra::output::stream::test {

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct PacketTime {
    int32_t num = 1;
    int32_t den = 1;
};
struct TestPacket {
    std::unique_ptr<AVPacket, PacketFree> packet;
    uint64_t slot = 0;
    PacketTime time_base;
};

struct TestProgram {
    std::vector<StreamParameters> streams;  // video, then sound
    std::vector<TestPacket> packets;
    int video_frames = 0;
    int key_frames = 0;
};

inline constexpr int program_seconds = 3;

// `global_headers`: the parameter sets in the codec parameters (FLV) or in the pictures
// (MPEG-TS). Encoded at the first call of each form; later calls copy it.
const TestProgram& test_program(bool global_headers);

std::vector<TestPacket> copy_packets(const TestProgram& program);
std::vector<StreamParameters> copy_streams(const TestProgram& program);

}  // namespace tandra::output::stream::test
